#pragma once
// The version the program file carries in its version record (attached to the file after
// linking, as the libraries carry theirs).

#include <QString>

class TResourceDirectory;

// The file version of the record in Resources: the string table of the record's first
// translation (language and code page as "%04x%04x"), its "FileVersion" entry. "not available"
// when there is no record, no translation, no such table or an empty value.
QString FileVersionText(const TResourceDirectory& Resources);

// The same for the program file that holds this code.
QString ProgramFileVersion();
