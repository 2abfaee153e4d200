/*
 * Collects extra files for a support bundle: picked names pass through AddFiles into both a list
 * of names and the visible list, and the button box ends the dialog.
 */
#include "FormSupportBundle.h"

#include "ui_FormSupportBundle.h"

#include "ProgramTexts.h"

#include <QFileDialog>
#include <QPushButton>

TFormSupportBundle::TFormSupportBundle(TTranslator* Translator, QWidget* Parent)
    : QDialog(Parent), ui(std::make_unique<Ui::FormSupportBundle>())
{
    ui->setupUi(this);
    setWindowTitle(SupportText(Translator, stBundleCaption));
    ui->LabelContents->setText(SupportText(Translator, stBundleContents));
    ui->ButtonAddFiles->setText(SupportText(Translator, stAddFiles));
    // The form's button box must contain a Cancel button, as the returned pointer is used
    // unchecked.
    ui->ButtonsBundle->button(QDialogButtonBox::Cancel)->setText(BackupText(Translator, btCancel));
    ui->ListAdded->setAccessibleName(SupportText(Translator, stAddFiles));
    connect(ui->ButtonAddFiles, &QPushButton::clicked, this, [this] {
        // A cancelled file dialog returns an empty list, which adds nothing.
        AddFiles(QFileDialog::getOpenFileNames(this, ui->ButtonAddFiles->text()));
    });
    connect(ui->ButtonsBundle, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(ui->ButtonsBundle, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

TFormSupportBundle::~TFormSupportBundle() = default;

void TFormSupportBundle::AddFiles(const QStringList& Files)
{
    // Names are compared as exact strings, and both lists grow together in the same order.
    for (const QString& f : Files)
        if (!f.isEmpty() && !m_added.contains(f)) {
            m_added << f;
            ui->ListAdded->addItem(f);
        }
}

QString TFormSupportBundle::ContentsText() const
{
    return ui->LabelContents->text();
}
