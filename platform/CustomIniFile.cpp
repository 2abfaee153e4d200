/*
 * Builds the typed reads and writes on the string primitives, so a concrete file stores text only.
 * The existence checks list all sections or keys through the virtual readers and compare without
 * regard to case, so each call costs a full listing.
 */
#include "CustomIniFile.h"

#include "NumberText.h"

bool TCustomIniFile::SectionExists(const QString& Section)
{
    QStringList sections;
    ReadSections(sections);
    return sections.contains(Section, Qt::CaseInsensitive);
}

bool TCustomIniFile::ValueExists(const QString& Section, const QString& Ident)
{
    QStringList idents;
    ReadSection(Section, idents);
    return idents.contains(Ident, Qt::CaseInsensitive);
}

int TCustomIniFile::ReadInteger(const QString& Section, const QString& Ident, int Default)
{
    int v = Default;
    // The result of the conversion decides, so Default also stands in for text that is not an
    // integer, whatever v holds by then.
    return TryStrToInt(ReadString(Section, Ident, QString()), v) ? v : Default;
}

bool TCustomIniFile::WriteInteger(const QString& Section, const QString& Ident, int Value)
{
    return WriteString(Section, Ident, QString::number(Value));
}

bool TCustomIniFile::ReadBool(const QString& Section, const QString& Ident, bool Default)
{
    // Any nonzero integer counts as true, so 2 and -1 do as well as the 1 that WriteBool stores.
    return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

bool TCustomIniFile::WriteBool(const QString& Section, const QString& Ident, bool Value)
{
    return WriteString(Section, Ident, Value ? QStringLiteral("1") : QStringLiteral("0"));
}

double TCustomIniFile::ReadFloat(const QString& Section, const QString& Ident, double Default)
{
    double v = Default;
    return TryFileStrToFloat(ReadString(Section, Ident, QString()), v) ? v : Default;
}

bool TCustomIniFile::WriteFloat(const QString& Section, const QString& Ident, double Value)
{
    return WriteString(Section, Ident, FloatToStr(Value));
}
