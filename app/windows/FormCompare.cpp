/*
 * Presents a finished configuration diff as a table with two buttons that end the dialog as
 * accepted or rejected; nothing here performs the load itself. The constructor fills the rows
 * once, and they are not refreshed afterwards. SetChoice may then reword the summary, one column
 * header and the buttons for another decision, leaving the rows as they are. RowCount, Cell and
 * SummaryText read back what the widgets hold.
 */
#include "Mnemonics.h"
#include "FormCompare.h"

#include "ui_FormCompare.h"

#include "ProgramTexts.h"

#include <QHeaderView>
#include <QTableWidgetItem>

TFormCompare::TFormCompare(const TConfigurationDiff& Diff, TTranslator* Translator, QWidget* Parent)
    : QDialog(Parent), ui(std::make_unique<Ui::FormCompare>())
{
    ui->setupUi(this);
    setWindowTitle(BackupText(Translator, btCompareCaption));
    ui->TableDifferences->setHorizontalHeaderLabels({BackupText(Translator, btParameter),
                                                     BackupText(Translator, btValueInUnit),
                                                     BackupText(Translator, btValueInFile),
                                                     BackupText(Translator, btMeasureUnit)});
    // Alt and the mnemonic load; Cancel stays the default, as loading changes the unit.
    ui->ButtonLoad->setText(KeyboardText(Translator, ktLoadIntoUnit));
    ui->ButtonCancel->setText(BackupText(Translator, btCancel));

    if (Diff.Rows.isEmpty()) {
        ui->LabelDifferences->setText(BackupText(Translator, btNoDifferences));
    } else {
        ui->LabelDifferences->setText(ProgramText(Translator, btDifferences, QString::number(Diff.Rows.size())));
    }
    // With no differences the empty table is hidden and only the summary line remains; both
    // buttons stay usable.
    ui->TableDifferences->setVisible(!Diff.Rows.isEmpty());
    ui->TableDifferences->setRowCount(int(Diff.Rows.size()));
    for (int r = 0; r < Diff.Rows.size(); ++r) {
        const TDiffRow& row = Diff.Rows[r];
        // The order must match the header labels set above: First is the unit's value, Second the
        // file's.
        const QString cells[] = {row.Caption, row.First, row.Second, row.Unit};
        for (int c = 0; c < 4; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            if (c == 0)
                item->setToolTip(row.Name);
            // The table takes ownership of the item, so it is not deleted here. Only the caption
            // cell carries the parameter's name, as its tooltip.
            ui->TableDifferences->setItem(r, c, item);
        }
    }
    // Has to follow the filling, since the widths are measured from the cells present at that
    // moment.
    ui->TableDifferences->resizeColumnsToContents();

    // Accessible names are copies of the texts, so they are taken once the texts are final, and
    // SetChoice must renew them itself. The load button's mnemonic mark is left out of its name.
    ui->LabelDifferences->setAccessibleName(ui->LabelDifferences->text());
    ui->TableDifferences->setAccessibleName(windowTitle());
    ui->ButtonLoad->setAccessibleName(WithoutMnemonic(ui->ButtonLoad->text()));
    ui->ButtonCancel->setAccessibleName(ui->ButtonCancel->text());
    connect(ui->ButtonLoad, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Defined here, where Ui::FormCompare is complete; the header only declares it, and unique_ptr
// needs the full type to delete it.
TFormCompare::~TFormCompare() = default;

void TFormCompare::SetChoice(const QString& Summary, const QString& SecondColumn, const QString& Accept,
                             const QString& Reject)
{
    ui->LabelDifferences->setWordWrap(true);
    ui->LabelDifferences->setText(Summary);
    ui->LabelDifferences->setAccessibleName(Summary);
    // Index 2 counts from zero: the third column shown, holding each row's Second. Its header item
    // exists because the constructor set the labels.
    ui->TableDifferences->horizontalHeaderItem(2)->setText(SecondColumn);
    ui->ButtonLoad->setText(Accept);
    ui->ButtonLoad->setAccessibleName(Accept);
    ui->ButtonCancel->setText(Reject);
    ui->ButtonCancel->setAccessibleName(Reject);
}

int TFormCompare::RowCount() const
{
    return ui->TableDifferences->rowCount();
}

QString TFormCompare::Cell(int Row, int Column) const
{
    // The table returns null for a position outside it, which becomes an empty string here.
    const QTableWidgetItem* item = ui->TableDifferences->item(Row, Column);
    return item ? item->text() : QString();
}

QString TFormCompare::SummaryText() const
{
    return ui->LabelDifferences->text();
}
