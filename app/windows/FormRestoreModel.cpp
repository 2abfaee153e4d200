/*
 * Presents a list of backups as a flat, read-only table. Date, time and identification come from
 * the parsed name, while ignition and changeover rpm come from the file through Summary, which
 * keeps what it read. The list and the kept summaries share row numbers, so the order must not
 * change once a summary has been read.
 */
#include "FormRestoreModel.h"

#include "BackupRetention.h"
#include "ProgramTexts.h"
#include "LanguageDates.h"
#include "Translator.h"


namespace {

constexpr int kFirstIgnitionText = 28; // "4 cylinder" ... "Single coil for cylinder"
constexpr qint64 kDay = 86400;

} // namespace

QString TFormRestoreModel::IgnitionText(TTranslator* Translator, int Ignition)
{
    // Type 2 asks for string 30. No translator, a type outside the range or an empty text gives
    // the bare number.
    if (Translator && Ignition >= 0 && Ignition < IgnitionTypes) {
        const QString text = Translator->GetString(kFirstIgnitionText + Ignition, QString(), 0);
        if (!text.isEmpty())
            return text;
    }
    return QString::number(Ignition);
}

// Each summary slot starts empty, and sorting happens before a slot can be filled.
TFormRestoreModel::TFormRestoreModel(const QList<TBackupName>& Backups, TTranslator* Translator, QObject* Parent)
    : QAbstractTableModel(Parent), m_backups(Backups), m_translator(Translator), m_summaries(Backups.size())
{
    // Newest first, however the list came.
    SortNewestFirst(m_backups);
}

int TFormRestoreModel::rowCount(const QModelIndex& Parent) const
{
    return Parent.isValid() ? 0 : int(m_backups.size());
}

int TFormRestoreModel::columnCount(const QModelIndex& Parent) const
{
    return Parent.isValid() ? 0 : cColumns;
}

const TBackupSummary& TFormRestoreModel::Summary(int Row) const
{
    // A failed read is kept too, so a bad file is not opened again for every repaint. The row must
    // be in range; Text checks it before calling.
    std::optional<TBackupSummary>& s = m_summaries[Row];
    if (!s) {
        s = ReadBackupSummary(m_backups[Row].FileName);
        ++m_read;
    }
    return *s;
}

QString TFormRestoreModel::Text(int Row, int Column) const
{
    if (Row < 0 || Row >= m_backups.size())
        return QString();
    const TBackupName& b = m_backups[Row];
    switch (Column) {
    // From the name's calendar seconds: no time-zone work for a row.
    case cDate: return LanguageDate(m_translator, QDate::fromJulianDay(b.Seconds / kDay));
    // The remainder is the second of the day: 3661 shows as 01:01:01. The largest, 86399, still
    // fits an int as milliseconds.
    case cTime: return QTime::fromMSecsSinceStartOfDay(int(b.Seconds % kDay) * 1000).toString(QStringLiteral("HH:mm:ss"));
    case cIdentification: return b.Unit;
    case cIgnition: {
        const TBackupSummary& s = Summary(Row);
        // Type 0 is valid, so only a negative type or a failed read shows the question mark.
        return s.Ok && s.Ignition >= 0 ? IgnitionText(m_translator, s.Ignition) : QStringLiteral("?");
    }
    case cChangeoverRpm: {
        const TBackupSummary& s = Summary(Row);
        return s.Ok && !s.ChangeoverRpm.isEmpty() ? s.ChangeoverRpm : QStringLiteral("?");
    }
    }
    return QString();
}

QVariant TFormRestoreModel::data(const QModelIndex& Index, int Role) const
{
    if (!Index.isValid())
        return QVariant();
    if (Role == Qt::DisplayRole)
        return Text(Index.row(), Index.column());
    // The tooltip takes the file name from the list and so reads no file.
    if (Role == Qt::ToolTipRole)
        return m_backups[Index.row()].FileName;
    return QVariant();
}

QVariant TFormRestoreModel::headerData(int Section, Qt::Orientation Orientation, int Role) const
{
    // Row headers and other roles are left to the base class, which numbers the rows from 1.
    if (Orientation != Qt::Horizontal || Role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(Section, Orientation, Role);
    switch (Section) {
    case cDate: return BackupText(m_translator, btDate);
    case cTime: return BackupText(m_translator, btTime);
    case cIdentification: return BackupText(m_translator, btIdentification);
    case cIgnition: return BackupText(m_translator, btIgnition);
    case cChangeoverRpm: return BackupText(m_translator, btChangeoverRpm);
    }
    return QVariant();
}
