#include "StderrMessageSink.h"

#include <cstdio>

void TStderrMessageSink::ShowError(const QString& Caption, const QString& Text)
{
    m_reported = true;
    const QString line = Caption.isEmpty() ? Text : Caption + QStringLiteral(": ") + Text;
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    std::fflush(stderr);
}
