#include "ConfigurationText.h"

#include "CustomIniFile.h"
#include "MemIniData.h"
#include "QorPacketData.h"
#include "QorSerialData.h"

QByteArray ProfileText(TCustomIniFile& Ini)
{
    QByteArray text;
    QStringList sections;
    Ini.ReadSections(sections);
    for (const QString& section : sections) {
        text += '[' + section.toLatin1() + "]\r\n";
        QStringList lines;
        Ini.ReadSectionValues(section, lines);
        for (const QString& line : lines)
            text += line.toLatin1() + "\r\n";
    }
    return text;
}

QByteArray ConfigurationText(const QList<QObject*>& Components, QStringList* Failed)
{
    char* block = nullptr;
    QByteArray text;
    {
        TMemIniData ini(&block, 0);
        for (QObject* c : Components) {
            auto* item = qobject_cast<TQorSerialData*>(c);
            if (!item || qobject_cast<TQorPacketData*>(item))
                continue;
            if (!item->WriteToFile(&ini) && Failed)
                *Failed << item->Name();
        }
        text = ProfileText(ini);
    }
    delete[] block;
    return text;
}
