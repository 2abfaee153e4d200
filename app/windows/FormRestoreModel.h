#pragma once
// The rows of the restore dialog: one backup each, newest first (date, time, identification,
// ignition, changeover rpm). The key values come from the backup's file, read only when a row
// is first shown, so that a folder of thousands of backups opens at once.

#include "BackupName.h"
#include "BackupSummary.h"

#include <QAbstractTableModel>
#include <QList>
#include <QVector>

#include <optional>

class TTranslator;

class TFormRestoreModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum TColumn { cDate, cTime, cIdentification, cIgnition, cChangeoverRpm, cColumns };

    TFormRestoreModel(const QList<TBackupName>& Backups, TTranslator* Translator, QObject* Parent = nullptr);

    int rowCount(const QModelIndex& Parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& Parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role = Qt::DisplayRole) const override;

    // The text of an ignition type (0 four cylinders ... 5 one coil per cylinder) in the
    // translator's language; the number itself without a library.
    static constexpr int IgnitionTypes = 6;
    static QString IgnitionText(TTranslator* Translator, int Ignition);

    const TBackupName& Backup(int Row) const { return m_backups[Row]; }
    QString Text(int Row, int Column) const;
    // How many backups' files have been read so far.
    int SummariesRead() const { return m_read; }

private:
    const TBackupSummary& Summary(int Row) const;

    QList<TBackupName> m_backups;
    TTranslator* m_translator;
    mutable QVector<std::optional<TBackupSummary>> m_summaries;
    mutable int m_read = 0;
};
