/*
 * Decrypts one backup and picks two values from its CONFIGURAZIONE section; Ok stays false when
 * decryption fails.
 */
#include "BackupSummary.h"

#include "ConfigFile.h"
#include "MemIniData.h"

namespace {

const QString kSection = QStringLiteral("CONFIGURAZIONE");

} // namespace

TBackupSummary ReadBackupSummary(const QString& Path)
{
    TBackupSummary s;
    QByteArray text;
    if (!DecryptConfigText(Path, text))
        return s;
    TMemIniData ini{QByteArrayView(text)};
    bool ok = false;
    const int ignition = ini.ReadString(kSection, QStringLiteral("TIPO ACCENSIONE"), QString()).trimmed().toInt(&ok);
    // A missing or non-numeric entry gives -1, because 0 is a valid ignition type.
    s.Ignition = ok ? ignition : -1;
    s.ChangeoverRpm = ini.ReadString(kSection, QStringLiteral("RIFERIMENTO GIRI CAMBIO"), QString()).trimmed();
    s.Ok = true;
    return s;
}
