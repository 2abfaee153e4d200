/*
 * Reduces plates to a common key, so that "ab-12 cd" and "AB.12CD" both become "AB12CD", and gives
 * event kinds their fixed words.
 */
#include "RecordTypes.h"

QString PlateKey(const QString& Plate)
{
    QString key;
    key.reserve(Plate.size());
    for (const QChar c : Plate) {
        if (c.isSpace() || c == QLatin1Char('-') || c == QLatin1Char('.'))
            continue;
        key += c.toUpper();
    }
    return key;
}

QString EventKindName(TEventKind Kind)
{
    switch (Kind) {
    case TEventKind::Connect: return QStringLiteral("connect");
    case TEventKind::Save: return QStringLiteral("save");
    case TEventKind::Load: return QStringLiteral("load");
    }
    return QStringLiteral("?");
}
