#pragma once
// The program's messages: a message box owned by the active window, error icon, OK button.

#include "MessageSink.h"

class TMessageBoxSink : public TMessageSink
{
public:
    void ShowError(const QString& Caption, const QString& Text, const QString& Details = QString()) override;
};
