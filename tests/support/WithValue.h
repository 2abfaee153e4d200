#pragma once
// Changing one value in the text of a configuration file before it is loaded.

#include <QByteArray>
#include <gtest/gtest.h>

// The text with the value of Key set to Value (the key must be there).
inline QByteArray WithValue(QByteArray Text, const QByteArray& Key, const QByteArray& Value)
{
    const qsizetype at = Text.indexOf("\r\n" + Key + '=');
    EXPECT_GE(at, 0) << Key.constData();
    const qsizetype start = at + 2 + Key.size() + 1;
    const qsizetype end = Text.indexOf("\r\n", start);
    return Text.replace(start, end - start, Value);
}
