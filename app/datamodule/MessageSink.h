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
    // The outcome of an operation that went well (an information message with an OK button);
    // sinks without such a message give it as they give errors.
    virtual void ShowInformation(const QString& Caption, const QString& Text) { ShowError(Caption, Text); }
};
