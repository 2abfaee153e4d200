#pragma once
// The command-line tool's messages: one line per message on standard error.

#include "MessageSink.h"

class TStderrMessageSink : public TMessageSink
{
public:
    void ShowError(const QString& Caption, const QString& Text, const QString& Details = QString()) override;
    bool Reported() const { return m_reported; }

private:
    bool m_reported = false;
};
