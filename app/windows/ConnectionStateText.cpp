/*
 * Takes the cached text for the given state; a null data module or an empty text leads to the
 * fixed Italian wording.
 */
#include "ConnectionStateText.h"

#include "SerialDataModule.h"

QString ConnectionStateText(const TSerialDataModule* DataModule, bool Connected)
{
    const QString text = DataModule ? DataModule->CachedText(Connected ? ctConnected : ctNotConnected) : QString();
    if (!text.isEmpty())
        return text;
    return Connected ? QStringLiteral("Centralina connessa") : QStringLiteral("Centralina non connessa");
}
