#include "BackupName.h"

#include <QRegularExpression>

namespace {

const QString kStampFormat = QStringLiteral("yyyy-MM-ddTHH-mm-ss");
constexpr int kMaxUnitLength = 64;

} // namespace

QString IdentificationText(const std::array<std::uint8_t, 6>& Record)
{
    const QByteArray bytes(reinterpret_cast<const char*>(Record.data()), qsizetype(Record.size()));
    return QString::fromLatin1(bytes.toHex('-')).toUpper();
}

QString SanitisedUnitName(const QString& Identification)
{
    QString name;
    for (const QChar c : Identification) {
        const bool unsafe = c.category() == QChar::Other_Control || c.category() == QChar::Other_Format
            || c == u'/' || c == u'\\' || c == u':' || c == u'*' || c == u'?' || c == u'"' || c == u'<'
            || c == u'>' || c == u'|' || c.isSurrogate() || c.isNull();
        name += unsafe ? QChar(u'_') : c;
    }
    // ".." anywhere could climb out of the folder once a platform splits on another character.
    while (name.contains(QStringLiteral("..")))
        name.replace(QStringLiteral(".."), QStringLiteral("_"));
    while (!name.isEmpty() && (name.front() == u'.' || name.front().isSpace()))
        name.remove(0, 1);
    name = name.left(kMaxUnitLength);
    while (!name.isEmpty() && (name.back() == u'.' || name.back().isSpace()))
        name.chop(1);
    return name.isEmpty() ? QStringLiteral("unit") : name;
}

QString BackupFileName(const QDateTime& Stamp, const QString& Unit, int Sequence)
{
    QString name = Stamp.toString(kStampFormat);
    if (Sequence > 1)
        name += QLatin1Char('.') + QString::number(Sequence);
    return name + QLatin1Char(' ') + SanitisedUnitName(Unit) + QStringLiteral(".qor");
}

bool ParseBackupFileName(const QString& FileName, TBackupName& Name)
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(^(\d{4}-\d\d-\d\dT\d\d-\d\d-\d\d)(?:\.([1-9]\d{0,5}))? (.+)\.qor$)"));
    const QRegularExpressionMatch m = pattern.match(FileName);
    if (!m.hasMatch())
        return false;
    const QDateTime stamp = QDateTime::fromString(m.captured(1), kStampFormat);
    if (!stamp.isValid())
        return false;
    Name.Stamp = stamp;
    Name.Sequence = m.captured(2).isEmpty() ? 1 : m.captured(2).toInt();
    Name.Unit = m.captured(3);
    Name.FileName = FileName;
    return true;
}
