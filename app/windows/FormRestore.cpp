#include "FormRestore.h"

#include "ui_FormRestore.h"

#include "BackupTexts.h"
#include "KeyboardTexts.h"

#include <QLocale>
#include <QTableWidgetItem>

TFormRestore::TFormRestore(const QList<TBackupName>& Backups, TTranslator* Translator, QWidget* Parent)
    : QDialog(Parent), ui(std::make_unique<Ui::FormRestore>()), m_backups(Backups)
{
    ui->setupUi(this);
    setWindowTitle(BackupText(Translator, btRestoreCaption));
    ui->TableBackups->setHorizontalHeaderLabels({BackupText(Translator, btDate), BackupText(Translator, btIdentification)});
    ui->LabelNoBackups->setText(BackupText(Translator, btNoBackups));
    // Restore is the default (Enter): a comparison comes before anything reaches the unit.
    ui->ButtonRestore->setText(KeyboardText(Translator, ktRestore));
    ui->ButtonCancel->setText(BackupText(Translator, btCancel));

    ui->LabelNoBackups->setVisible(m_backups.isEmpty());
    ui->TableBackups->setRowCount(int(m_backups.size()));
    for (int r = 0; r < m_backups.size(); ++r) {
        const TBackupName& b = m_backups[r];
        auto* date = new QTableWidgetItem(QLocale().toString(b.Stamp, QLocale::ShortFormat));
        date->setToolTip(b.FileName);
        ui->TableBackups->setItem(r, 0, date);
        ui->TableBackups->setItem(r, 1, new QTableWidgetItem(b.Unit));
    }
    ui->TableBackups->resizeColumnsToContents();
    if (!m_backups.isEmpty())
        ui->TableBackups->selectRow(0);

    ui->LabelNoBackups->setAccessibleName(ui->LabelNoBackups->text());
    ui->TableBackups->setAccessibleName(windowTitle());
    ui->ButtonRestore->setAccessibleName(WithoutMnemonic(ui->ButtonRestore->text()));
    ui->ButtonCancel->setAccessibleName(ui->ButtonCancel->text());
    connect(ui->TableBackups, &QTableWidget::itemSelectionChanged, this, &TFormRestore::UpdateButton);
    connect(ui->TableBackups, &QTableWidget::cellDoubleClicked, this, [this] { accept(); });
    connect(ui->ButtonRestore, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    UpdateButton();
}

TFormRestore::~TFormRestore() = default;

void TFormRestore::UpdateButton()
{
    ui->ButtonRestore->setEnabled(!SelectedFile().isEmpty());
}

QString TFormRestore::SelectedFile() const
{
    const int row = ui->TableBackups->currentRow();
    const QList<QTableWidgetItem*> selected = ui->TableBackups->selectedItems();
    if (selected.isEmpty() || row < 0 || row >= m_backups.size())
        return QString();
    return m_backups[row].FileName;
}

int TFormRestore::RowCount() const
{
    return ui->TableBackups->rowCount();
}

QString TFormRestore::Cell(int Row, int Column) const
{
    const QTableWidgetItem* item = ui->TableBackups->item(Row, Column);
    return item ? item->text() : QString();
}
