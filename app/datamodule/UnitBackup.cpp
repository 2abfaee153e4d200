/*
 * Writes a unit's configuration to a backup file unless the newest one already holds the same
 * text, then thins out old files. Make drives it: Know lists the folder into m_known, SameAsNewest
 * compares, a new file is created if needed, and RemoveExpired deletes by the ranking. m_known
 * lives only inside one Make and is dropped on each way out, so the helpers that read it must run
 * after a successful Know. The outcome is kept as m_news with its reason or time, from which the
 * status text can be rebuilt in another language.
 */
#include "UnitBackup.h"

#include "ProgramTexts.h"
#include "ConfigFile.h"
#include "LanguageDates.h"
#include "OpenFolder.h"
#include "UnitBytes.h"

#include <QDir>
#include <QStandardPaths>

namespace {

constexpr int kMaxSequence = 999; // backups of one unit within one second

} // namespace

// The newest backup and the retention ranking of one identification, from one listing.
struct TUnitBackup::TKnown
{
    // The ranking is tied to the moment of the backup, the same Now that Know uses to pick the
    // newest.
    explicit TKnown(const QDateTime& Now) : Ranking(Now) {}
    TBackupRanking Ranking;
    bool HasNewest = false;
    TBackupName Newest;
};

TUnitBackup::TUnitBackup(QObject* Parent) : QObject(Parent) {}

TUnitBackup::~TUnitBackup() = default;

QString TUnitBackup::DefaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/backups");
}

// m_failed is updated even when nothing is emitted. A second "unchanged since" with the same time
// stays silent, while a repeated failure is signalled again.
void TUnitBackup::SetStatus(const QString& Text, bool Failed)
{
    // Every failure is told, even the same one again; other news only when it changes.
    const bool tell = Failed || Text != m_status;
    m_failed = Failed;
    if (!tell)
        return;
    m_status = Text;
    emit StatusChanged(m_status);
}

// Built from m_news, m_reason and m_since, so these must be set before the call.
QString TUnitBackup::StatusText() const
{
    switch (m_news) {
    case btBackupFailed: return WithArgument(BackupText(m_translator, btBackupFailed), m_reason);
    case btUnchangedSince: return WithArgument(BackupText(m_translator, btUnchangedSince), LanguageDateTime(m_translator, m_since));
    default: return QString();
    }
}

void TUnitBackup::Retranslate()
{
    if (m_news == 0)
        return;
    m_status = StatusText();
    emit StatusChanged(m_status);
}

// Returns false in every case, so that Make can report and leave in one statement.
bool TUnitBackup::Fail(const QString& What)
{
    m_news = btBackupFailed;
    m_reason = What;
    SetStatus(StatusText(), true);
    return false;
}

bool TUnitBackup::Know(TOpenFolder& Folder, const QString& UnitKey, const QDateTime& Now, QString* Reason)
{
    auto known = std::make_unique<TKnown>(Now);
    const qint64 now = LocalSeconds(Now);
    TBackupName b;
    const bool listed = Folder.ForEachFile(
        [&](QStringView Name) {
            // A file counts for this unit when either form of its name matches the key; names that
            // do not parse are passed over and so never come up for deletion.
            if (!ParseBackupFileName(Name, b) || (b.Unit != UnitKey && b.UnitKey() != UnitKey))
                return;
            known->Ranking.Add(b);
            // A backup stamped later than Now, as after the clock was set back, is still ranked
            // but cannot be the newest. With Now at 12:00, files of 11:00 and 13:00 give 11:00 as
            // the one to compare with.
            if (b.Seconds <= now && (!known->HasNewest || IsNewer(b, known->Newest))) {
                known->Newest = b;
                known->HasNewest = true;
            }
        },
        Reason);
    if (!listed) {
        m_known.reset();
        return false;
    }
    m_known = std::move(known);
    return true;
}

bool TUnitBackup::SameAsNewest(const TOpenFolder& Folder, const QByteArray& Text) const
{
    if (!m_known->HasNewest)
        return false;
    // A newest file that cannot be read or unpacked counts as different, so a fresh backup is
    // written instead of relying on it.
    QByteArray file, text;
    return Folder.ReadFile(m_known->Newest.FileName, CONFIG_FILE_MAX_SIZE, file) && ReadConfigContainer(file, text)
        && text == Text;
}

bool TUnitBackup::Make(const TParameterSet& Values, const QString& Unit, const QStringList& Unknown,
                       const QDateTime& Now)
{
    // A backup holding defaults in place of the unit's values would mislead a restore.
    if (!Unknown.isEmpty())
        return Fail(Unknown.join(QStringLiteral(", ")));
    // The bytes restore exactly; a value without a user value (a byte outside a table) is
    // carried by them alone.
    const QByteArray text = Values.Text() + UnitBytesText(Values);

    const QString folderPath = QDir::toNativeSeparators(Folder());
    TOpenFolder folder;
    QString reason;
    if (!folder.Open(folderPath, &reason) || !Know(folder, SanitisedUnitName(Unit), Now, &reason))
        return Fail(reason);

    if (SameAsNewest(folder, text)) {
        m_lastFile = QDir(folderPath).filePath(m_known->Newest.FileName);
        m_lastWritten = false;
        m_news = btUnchangedSince;
        m_since = m_known->Newest.Stamp();
        SetStatus(StatusText(), false);
        m_known.reset();
        return true;
    }

    // Whole seconds: the name carries no more, and retention compares names' times.
    TBackupName made;
    made.Seconds = LocalSeconds(Now);
    made.Unit = SanitisedUnitName(Unit);
    const QByteArray container = NewConfigContainer(text);
    bool created = false;
    // A taken name moves on to the next number: if 1 and 2 exist, the file gets 3. Any other
    // failure ends the loop at once, since another number would not cure it, and its reason goes
    // into the status.
    for (int sequence = 1; sequence <= kMaxSequence && !created; ++sequence) {
        made.Sequence = sequence;
        made.FileName = BackupFileName(made.Seconds, Unit, sequence);
        bool taken = false;
        created = folder.CreateFile(made.FileName, container, &reason, &taken);
        if (!created && !taken)
            break;
    }
    if (!created) {
        m_known.reset();
        return Fail(reason);
    }

    m_lastFile = QDir(folderPath).filePath(made.FileName);
    m_lastWritten = true;
    // The new file joins the ranking before anything is removed, so the retention rule counts it
    // when choosing what may go.
    m_known->Ranking.Add(made);
    m_known->Newest = made;
    m_known->HasNewest = true;
    RemoveExpired(folder);
    m_known.reset();
    m_news = 0;
    SetStatus(QString(), false);
    return true;
}

void TUnitBackup::RemoveExpired(TOpenFolder& Folder)
{
    // One that stays is tried again after the next backup.
    for (const QString& name : m_known->Ranking.ToDelete())
        if (Folder.RemoveFile(name))
            m_known->Ranking.Deleted(name);
}

QList<TBackupName> TUnitBackup::List() const
{
    QList<TBackupName> backups;
    TOpenFolder folder;
    const QString path = QDir::toNativeSeparators(Folder());
    // A missing or unopenable folder gives an empty list and leaves the status alone. The list
    // covers the backups of all units, whatever their time.
    if (!QFileInfo(path).isDir() || !folder.Open(path))
        return backups;
    const QString prefix = QDir(path).absolutePath() + QLatin1Char('/');
    TBackupName b;
    folder.ForEachFile([&](QStringView Name) {
        if (ParseBackupFileName(Name, b, prefix))
            backups << b;
    });
    SortNewestFirst(backups);
    return backups;
}
