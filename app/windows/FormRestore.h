#pragma once
// The list of the unit backups, newest first (date, time, unit identification and the key
// values of each backup's configuration), from which the installer picks one to load. Every
// unit of the model reports the same identification, which the dialog says: the date, the
// time and the values tell the cars apart.

#include "BackupName.h"

#include <QDialog>
#include <QList>
#include <memory>

namespace Ui { class FormRestore; }
class TFormRestoreModel;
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
    const TFormRestoreModel* Model() const { return m_model; }

private:
    void UpdateButton();

    std::unique_ptr<Ui::FormRestore> ui;
    TFormRestoreModel* m_model;
};
