/*
 * Writes errors to stderr as caption, text and any details, and remembers for Reported() that
 * there was one.
 */
#include "StderrMessageSink.h"

#include <cstdio>

void TStderrMessageSink::ShowError(const QString& Caption, const QString& Text, const QString& Details)
{
    m_reported = true;
    QString line = Caption.isEmpty() ? Text : Caption + QStringLiteral(": ") + Text;
    if (!Details.isEmpty())
        line += QLatin1Char('\n') + Details;
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    std::fflush(stderr);
}
