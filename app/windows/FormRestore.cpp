#include "FormRestore.h"

#include "ui_FormRestore.h"

#include "BackupTexts.h"
#include "KeyboardTexts.h"
#include "FormRestoreModel.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLocale>

TFormRestore::TFormRestore(const QList<TBackupName>& Backups, TTranslator* Translator, QWidget* Parent)
    : QDialog(Parent), ui(std::make_unique<Ui::FormRestore>()), m_model(new TFormRestoreModel(Backups, Translator, this))
{
    ui->setupUi(this);
    setWindowTitle(BackupText(Translator, btRestoreCaption));
    ui->LabelSharedIdentification->setText(BackupText(Translator, btSharedIdentification));
    ui->LabelNoBackups->setText(BackupText(Translator, btNoBackups));
    // Restore is the default (Enter): a comparison comes before anything reaches the unit.
    ui->ButtonRestore->setText(KeyboardText(Translator, ktRestore));
    ui->ButtonCancel->setText(BackupText(Translator, btCancel));

    ui->LabelNoBackups->setVisible(Backups.isEmpty());
    ui->LabelSharedIdentification->setVisible(!Backups.isEmpty());
    ui->TableBackups->setModel(m_model);
    // Widths from the headers and the widest texts a column holds, not from the rows: sizing
    // by the rows would read every backup.
    QHeaderView* header = ui->TableBackups->horizontalHeader();
    const QFontMetrics metrics(ui->TableBackups->font());
    const QString widest[TFormRestoreModel::cColumns] = {
        QLocale().toString(QDate(2028, 12, 28), QLocale::ShortFormat), QStringLiteral("88:88:88"),
        QStringLiteral("00-00-00-00-00-00"), QStringLiteral("8888888888"), QStringLiteral("8888")};
    for (int c = 0; c < TFormRestoreModel::cColumns; ++c)
        header->resizeSection(c, qMax(metrics.horizontalAdvance(widest[c]),
                                      header->fontMetrics().horizontalAdvance(m_model->headerData(c, Qt::Horizontal).toString()))
                                     + 3 * metrics.averageCharWidth());
    if (!Backups.isEmpty())
        ui->TableBackups->selectRow(0);

    ui->TableBackups->setAccessibleName(windowTitle());
    ui->ButtonRestore->setAccessibleName(WithoutMnemonic(ui->ButtonRestore->text()));
    ui->ButtonCancel->setAccessibleName(ui->ButtonCancel->text());
    connect(ui->TableBackups->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TFormRestore::UpdateButton);
    connect(ui->TableBackups, &QTableView::doubleClicked, this, [this] { accept(); });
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
    const QModelIndexList rows = ui->TableBackups->selectionModel()->selectedRows();
    if (rows.isEmpty() || rows.first().row() >= m_model->rowCount())
        return QString();
    return m_model->Backup(rows.first().row()).FileName;
}

int TFormRestore::RowCount() const
{
    return m_model->rowCount();
}

QString TFormRestore::Cell(int Row, int Column) const
{
    return m_model->Text(Row, Column);
}
