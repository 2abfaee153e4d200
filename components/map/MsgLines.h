#pragma once
// The name=value text lists of the map editor's dialogs (MsgStrings): a line's name is the
// text before its first "=", its value the text after it.

#include <QString>
#include <QStringList>

// The value of the first line whose name is exactly Name; empty when there is none.
QString MsgValue(const QStringList& Lines, const QString& Name);
// Splits a line into name and value; false for a line without "=".
bool SplitMsgLine(const QString& Line, QString& Name, QString& Value);
// A text shown on a control, without its mnemonic marks, for its accessible name.
QString PlainText(const QString& Text);
