#pragma once
// The source form of one language's texts: UTF-8, one "index<TAB>text" line per text.
// Lines beginning with "#" and empty lines are skipped. In the text a backslash starts an
// escape: "\s" a blank, "\t" a tab, "\n" a line break, "\\" a backslash. A text may not end
// in a bare blank or tab (an editor would lose it unseen): write "\s" for a trailing blank.
// An index that has no text is simply left out.

#include <QMap>
#include <QString>

// Reads the file into Texts (index -> text). False with a message naming the line on any
// fault: unreadable file, bad UTF-8, an index outside 0 ... MaxIndex, a repeated index,
// a missing tab, an empty text, an unknown escape or a bare trailing blank.
bool ReadLanguageTextFile(const QString& FileName, int MaxIndex, QMap<int, QString>& Texts, QString& Error);
