#include "BackupSummary.h"

#include "ConfigFile.h"
#include "LittleEndian.h"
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
    char* block = NewLengthPrefixedBlock(text, true);
    if (!block)
        return s;
    {
        TMemIniData ini(&block, text.size() + 5);
        bool ok = false;
        const int ignition = ini.ReadString(kSection, QStringLiteral("TIPO ACCENSIONE"), QString()).trimmed().toInt(&ok);
        s.Ignition = ok ? ignition : -1;
        s.ChangeoverRpm = ini.ReadString(kSection, QStringLiteral("RIFERIMENTO GIRI CAMBIO"), QString()).trimmed();
    }
    delete[] block;
    s.Ok = true;
    return s;
}
