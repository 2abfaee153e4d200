#pragma once
// Texts as readable text in GoogleTest's failure messages, rather than as bytes.

#include <QString>

#include <ostream>

inline void PrintTo(const QString& Text, std::ostream* Out)
{
    *Out << '"' << Text.toStdString() << '"';
}
