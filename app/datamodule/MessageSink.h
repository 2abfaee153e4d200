#pragma once
// Where the data module's messages to the installer go: message boxes in the program,
// standard error in the command-line tool, a record in the tests.

#include <QString>

class TMessageSink
{
public:
    virtual ~TMessageSink() = default;
    // An error message with an OK button. Details (the file's path and the system's reason,
    // the device in use, ...) tell the installer what to act on; empty when there is nothing
    // more to say.
    virtual void ShowError(const QString& Caption, const QString& Text, const QString& Details = QString()) = 0;
};
