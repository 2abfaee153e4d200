/*
 * Builds the text in memory, asking the INI object for its section names, then for each section's
 * lines.
 */
#include "ConfigurationText.h"

#include "CustomIniFile.h"

QByteArray ProfileText(TCustomIniFile& Ini)
{
    QByteArray text;
    QStringList sections;
    Ini.ReadSections(sections);
    for (const QString& section : sections) {
        // Characters outside Latin-1 do not survive this conversion.
        text += '[' + section.toLatin1() + "]\r\n";
        QStringList lines;
        Ini.ReadSectionValues(section, lines);
        for (const QString& line : lines)
            text += line.toLatin1() + "\r\n";
    }
    return text;
}
