/*
 * Converts between backup file names and wall-clock seconds, and makes unit names fit for file
 * names. Names are built from StampText and SanitisedUnitName; ParseBackupFileName goes the other
 * way by fixed positions, which works because the stamp has a constant length. Both directions
 * count seconds from the Julian day number, so a stamp comes back as the same number. The unit may
 * not: it is sanitised when written and taken as it stands when read.
 */
#include "BackupName.h"

namespace {

constexpr int kMaxUnitLength = 64;
constexpr qint64 kDay = 86400;
constexpr int kStampLength = 19; // "yyyy-MM-ddTHH-mm-ss"

// The number of Count digits at Text[At], or -1 when one of them is no digit.
int Digits(QStringView Text, qsizetype At, int Count)
{
    // Builds the number from the left: "2024" gives 2, 20, 202, 2024. The caller must make sure
    // that At + Count lies within Text.
    int value = 0;
    for (int i = 0; i < Count; ++i) {
        const char16_t c = Text[At + i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

// Fills from the right and pads with zeros, so 7 in two places becomes "07". Digits beyond Count
// are dropped, and no terminating zero is written.
void PutDigits(char* Out, int Value, int Count)
{
    for (int i = Count - 1; i >= 0; --i, Value /= 10)
        Out[i] = char('0' + Value % 10);
}

// "yyyy-MM-dd<DateTime>HH<Time>mm<Time>ss" of LocalSeconds, on the calendar alone.
QString StampText(qint64 Seconds, char DateTime, char Time)
{
    const QDate d = QDate::fromJulianDay(Seconds / kDay);
    // Seconds must not be negative here, as division rounds towards zero. A remainder of 54245
    // gives 54245 / 3600 = 15 hours, 904 % 60 = 4 minutes and 5 seconds.
    const int s = int(Seconds % kDay);
    char text[kStampLength];
    PutDigits(text, d.year(), 4);
    text[4] = '-';
    PutDigits(text + 5, d.month(), 2);
    text[7] = '-';
    PutDigits(text + 8, d.day(), 2);
    text[10] = DateTime;
    PutDigits(text + 11, s / 3600, 2);
    text[13] = Time;
    PutDigits(text + 14, s / 60 % 60, 2);
    text[16] = Time;
    PutDigits(text + 17, s % 60, 2);
    return QString::fromLatin1(text, kStampLength);
}

} // namespace

QDateTime TBackupName::Stamp() const
{
    return FromLocalSeconds(Seconds);
}

void TBackupName::SetStamp(const QDateTime& Stamp)
{
    Seconds = LocalSeconds(Stamp);
}

QString TBackupName::UnitKey() const
{
    return SanitisedUnitName(Unit);
}

qint64 LocalSeconds(const QDateTime& Time)
{
    // The integer division drops the milliseconds, so times within one second compare as equal.
    return Time.date().toJulianDay() * kDay + Time.time().msecsSinceStartOfDay() / 1000;
}

QDateTime FromLocalSeconds(qint64 Seconds)
{
    // Rounds down for negative values too: -1 gives day -1, and the rest is -1 + 86400 = 86399,
    // which is 23:59:59 of the day before.
    const qint64 day = Seconds >= 0 ? Seconds / kDay : -((-Seconds + kDay - 1) / kDay);
    return QDateTime(QDate::fromJulianDay(day), QTime::fromMSecsSinceStartOfDay(int((Seconds - day * kDay) * 1000)));
}

QString IdentificationText(const std::array<std::uint8_t, 6>& Record)
{
    const QByteArray bytes(reinterpret_cast<const char*>(Record.data()), qsizetype(Record.size()));
    return QString::fromLatin1(bytes.toHex('-')).toUpper();
}

QString SanitisedUnitName(const QString& Identification)
{
    QString name;
    for (const QChar c : Identification) {
        // Surrogates are replaced one by one, so a character outside the basic plane becomes two
        // "_".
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
    // Cut before the end is trimmed, because the cut itself can leave a dot or a blank as the last
    // character.
    name = name.left(kMaxUnitLength);
    while (!name.isEmpty() && (name.back() == u'.' || name.back().isSpace()))
        name.chop(1);
    // Blanks inside a name trouble scripts and command lines.
    for (QChar& c : name)
        if (c.isSpace())
            c = u'_';
    return name.isEmpty() ? QStringLiteral("unit") : name;
}

QString BackupStampText(qint64 Seconds)
{
    return StampText(Seconds, ' ', ':');
}

QString BackupFileName(qint64 Seconds, const QString& Unit, int Sequence)
{
    QString name = StampText(Seconds, 'T', '-');
    // The first backup of a second carries no number, which is why the parser starts from 1 when
    // it finds none.
    if (Sequence > 1)
        name += u'.' + QString::number(Sequence);
    return name + u'_' + SanitisedUnitName(Unit) + QStringLiteral(".qor");
}

QString BackupFileName(const QDateTime& Stamp, const QString& Unit, int Sequence)
{
    return BackupFileName(LocalSeconds(Stamp), Unit, Sequence);
}

// Name is written only after every check has passed; on false it still holds what it held before.
bool ParseBackupFileName(QStringView FileName, TBackupName& Name, QStringView Folder)
{
    // "yyyy-MM-ddTHH-mm-ss", optional ".N", "_" or " ", the unit, ".qor"
    if (FileName.size() < kStampLength + 1 + 1 + 4 || !FileName.endsWith(u".qor"))
        return false;
    static constexpr char16_t kShape[] = u"0000-00-00T00-00-00";
    // A "0" in the shape stands for a digit, which Digits checks afterwards; the other characters
    // must match exactly.
    for (int i = 0; i < kStampLength; ++i)
        if (kShape[i] != u'0' && FileName[i] != kShape[i])
            return false;
    const int year = Digits(FileName, 0, 4), month = Digits(FileName, 5, 2), day = Digits(FileName, 8, 2);
    const int hour = Digits(FileName, 11, 2), minute = Digits(FileName, 14, 2), second = Digits(FileName, 17, 2);
    if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0)
        return false;
    // QDate refuses days the calendar does not have, such as 30 February.
    const QDate date(year, month, day);
    if (!date.isValid() || hour > 23 || minute > 59 || second > 59)
        return false;

    qsizetype at = kStampLength;
    int sequence = 1;
    if (FileName[at] == u'.') {
        // 1 to 6 digits, no leading zero
        qsizetype end = at + 1;
        // Stops after six digits. A seventh is then found where the separator should be, and the
        // name is refused below. Digits of other scripts do not count.
        while (end < FileName.size() && end - at <= 6 && FileName[end].isDigit() && FileName[end].unicode() < 128)
            ++end;
        if (end == at + 1 || end - at > 7 || FileName[at + 1] == u'0')
            return false;
        sequence = FileName.mid(at + 1, end - at - 1).toInt();
        at = end;
    }
    if (at >= FileName.size() || (FileName[at] != u'_' && FileName[at] != u' '))
        return false;
    // Leaves out the separator and ".qor". A name of 27 characters with the separator at 19 gives
    // 27 - 4 - 19 - 1 = 3 characters of unit.
    const QStringView unit = FileName.mid(at + 1, FileName.size() - 4 - at - 1);
    if (unit.isEmpty())
        return false;
    Name.Seconds = date.toJulianDay() * kDay + hour * 3600 + minute * 60 + second;
    Name.Sequence = sequence;
    if (Name.Unit != unit)
        Name.Unit = unit.toString();
    QString path;
    path.reserve(Folder.size() + FileName.size());
    path.append(Folder).append(FileName);
    Name.FileName = std::move(path);
    return true;
}
