/*
 * Shows the backups in a table and gives back the file of the row the user picks. The constructor
 * does nearly all the work: it fills the texts, attaches the model, sizes columns and window,
 * selects the first row and connects the signals. Table and model share row numbers, as no sorting
 * layer lies between them, so a selected row indexes the model directly. The enabled state of the
 * Restore button follows the selection.
 */
#include "Mnemonics.h"
#include "FormRestore.h"

#include "ui_FormRestore.h"

#include "LanguageDates.h"
#include "ProgramTexts.h"
#include "FormRestoreModel.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLayout>
#include <QScreen>
#include <QStyle>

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

    // One of the two labels shows at a time: the note for an empty list, or the remark on the
    // identification.
    ui->LabelNoBackups->setVisible(Backups.isEmpty());
    ui->LabelSharedIdentification->setVisible(!Backups.isEmpty());
    ui->TableBackups->setModel(m_model);
    // Widths from the headers and the widest texts a column can hold, not from the rows:
    // sizing by the rows would read every backup. Headers are measured bold, as they show
    // over a selected row.
    ui->TableBackups->setWordWrap(false);
    QHeaderView* header = ui->TableBackups->horizontalHeader();
    const QFontMetrics metrics(ui->TableBackups->font());
    QFont bold = header->font();
    bold.setBold(true);
    const QFontMetrics headerMetrics(bold);
    QString widestIgnition = QStringLiteral("8");
    for (int i = 0; i < TFormRestoreModel::IgnitionTypes; ++i) {
        const QString text = TFormRestoreModel::IgnitionText(Translator, i);
        if (metrics.horizontalAdvance(text) > metrics.horizontalAdvance(widestIgnition))
            widestIgnition = text;
    }
    // The entries stand in the order of TColumn, because the loops below use the column number as
    // index. Digits are samples, with two-digit day and month in the date.
    const QString widest[TFormRestoreModel::cColumns] = {
        LanguageDate(Translator, QDate(2028, 12, 28)), QStringLiteral("88:88:88"),
        QStringLiteral("00-00-00-00-00-00"), widestIgnition, QStringLiteral("8888")};
    // The wider of sample and header counts, plus two average characters of padding: 90 and 70
    // pixels with an average of 7 give 104.
    for (int c = 0; c < TFormRestoreModel::cColumns; ++c)
        header->resizeSection(c, qMax(metrics.horizontalAdvance(widest[c]),
                                      headerMetrics.horizontalAdvance(m_model->headerData(c, Qt::Horizontal).toString()))
                                     + 2 * metrics.averageCharWidth());
    // Wide enough for every column, as far as the screen allows.
    int columns = 0;
    for (int c = 0; c < TFormRestoreModel::cColumns; ++c)
        columns += header->sectionSize(c);
    const QMargins margins = layout()->contentsMargins();
    // Besides the columns, the width covers both frame sides, a vertical scroll bar, the layout
    // margins and 8 pixels of slack.
    const int wanted = columns + 2 * ui->TableBackups->frameWidth()
        + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + margins.left() + margins.right() + 8;
    // Without a screen the limit equals the wanted width, so it has no effect.
    const int room = screen() ? screen()->availableGeometry().width() - 40 : wanted;
    // The present width is the lower bound: wanted 700 with room for 600 gives 600, but a dialog
    // already 640 wide stays at 640.
    resize(qMax(width(), qMin(wanted, room)), height());
    if (!Backups.isEmpty())
        ui->TableBackups->selectRow(0);

    ui->TableBackups->setAccessibleName(windowTitle());
    ui->ButtonRestore->setAccessibleName(WithoutMnemonic(ui->ButtonRestore->text()));
    ui->ButtonCancel->setAccessibleName(ui->ButtonCancel->text());
    // The selection model exists only since setModel, and another setModel would replace it and
    // lose this connection. The row selected above sent its signal before this point, hence the
    // direct UpdateButton call at the end.
    connect(ui->TableBackups->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TFormRestore::UpdateButton);
    connect(ui->TableBackups, &QTableView::doubleClicked, this, [this] { accept(); });
    connect(ui->ButtonRestore, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    UpdateButton();
}

// Defined here, where Ui::FormRestore is a complete type, as unique_ptr needs that to delete it.
TFormRestore::~TFormRestore() = default;

void TFormRestore::UpdateButton()
{
    ui->ButtonRestore->setEnabled(!SelectedFile().isEmpty());
}

QString TFormRestore::SelectedFile() const
{
    const QModelIndexList rows = ui->TableBackups->selectionModel()->selectedRows();
    // Backup() indexes its list unchecked, so the row is tested against the model first.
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
