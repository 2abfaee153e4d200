/*
 * Judges a file's value in two stages: its text must yield a number, then the raw form of that
 * number must fit the datum's width, sign and mask. Items that store user values go through the
 * item's conversion in both directions; the others are read as raw integers.
 */
#include "FileValueCheck.h"

#include "CustomIniFile.h"
#include "QorNumber.h"

#include <cmath>

bool RawFitsDatum(const TQorNumber& Item, int Raw)
{
    const int bits = Item.DataLength() == 2 ? 16 : 8;
    const int whole = (1 << bits) - 1;
    if (Item.Signed()) {
        if (Raw < -(1 << (bits - 1)) || Raw > (1 << (bits - 1)) - 1)
            return false;
        // A negative value is cut to the datum's width before the mask test, or its sign extension
        // would count as bits outside the mask: -1 in a byte is tested as 0xFF.
        return (Raw & whole & ~Item.DataMask()) == 0;
    }
    return Raw >= 0 && (Raw & ~Item.DataMask()) == 0;
}

bool CheckFileValue(TQorNumber& Item, TCustomIniFile& File, QString& Reason, int* Raw)
{
    const QString section = Item.FileSection();
    const QString key = Item.FileKey();
    if (!File.ValueExists(section, key)) {
        Reason = QStringLiteral("missing");
        return false;
    }
    int raw = 0;
    if (Item.StoreUserValue()) {
        // The two-default test of the item's own read: differing results mean no number.
        const double value = File.ReadFloat(section, key, 0.0);
        if (value != File.ReadFloat(section, key, 1.0)) {
            Reason = QStringLiteral("not a number");
            return false;
        }
        if (!std::isfinite(value)) {
            Reason = QStringLiteral("not a finite number");
            return false;
        }
        // The item's own setting is put back right after the conversion, ahead of the early return
        // below.
        const bool limitsOff = Item.DisableLimits();
        Item.SetDisableLimits(true);
        raw = Item.ConvertValueToEcu(value, nullptr);
        Item.SetDisableLimits(limitsOff);
    } else {
        raw = File.ReadInteger(section, key, 0);
        if (raw != File.ReadInteger(section, key, 1)) {
            Reason = QStringLiteral("not a number");
            return false;
        }
    }
    if (IsConversionError(raw) || !RawFitsDatum(Item, raw)
        || (Item.StoreUserValue() && IsConversionError(Item.ConvertValueToUser(raw)))) {
        Reason = QStringLiteral("outside what the parameter can hold");
        return false;
    }
    if (Raw)
        *Raw = raw;
    return true;
}
