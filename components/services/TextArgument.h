#pragma once
// The one substitution of the language texts: a text's first "%s" replaced by a value.

#include <QString>

QString WithArgument(QString Text, const QString& Argument);
