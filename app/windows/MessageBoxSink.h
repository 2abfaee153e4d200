#pragma once
// The program's messages: a message box owned by the active window, error icon (information
// icon for an outcome that went well), OK button.

#include "MessageSink.h"

class TMessageBoxSink : public TMessageSink
{
public:
    void ShowError(const QString& Caption, const QString& Text, const QString& Details = QString()) override;
    void ShowInformation(const QString& Caption, const QString& Text) override;
};
