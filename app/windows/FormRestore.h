#pragma once
// The list of the unit backups, newest first (date, unit identification), from which the
// installer picks one to load.

#include "BackupName.h"

#include <QDialog>
#include <QList>
#include <memory>

namespace Ui { class FormRestore; }
class TTranslator;

class TFormRestore : public QDialog
{
    Q_OBJECT
public:
    // Backups: newest first, as TUnitBackup::List gives them.
    TFormRestore(const QList<TBackupName>& Backups, TTranslator* Translator, QWidget* Parent = nullptr);
    ~TFormRestore() override;

    // The file of the chosen backup; empty when none is selected.
    QString SelectedFile() const;
    int RowCount() const;
    QString Cell(int Row, int Column) const;

private:
    void UpdateButton();

    std::unique_ptr<Ui::FormRestore> ui;
    QList<TBackupName> m_backups;
};
