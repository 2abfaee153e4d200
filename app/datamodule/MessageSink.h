#pragma once
// Where the data module's messages to the installer go: message boxes in the program,
// standard error in the command-line tool, a record in the tests.

#include <QString>

class TMessageSink
{
public:
    virtual ~TMessageSink() = default;
    // An error message with an OK button.
    virtual void ShowError(const QString& Caption, const QString& Text) = 0;
};
