#pragma once
// Text with the blanks and control characters (every character up to U+0020) removed from
// both ends, as the settings lists and the INI text are cleaned.

#include <QString>
#include <QStringView>

QString TrimControl(QStringView Text);
// The same part of Text, without a copy.
QStringView TrimControlView(QStringView Text);
