/*
 * Asks for one amount and one of three modes, and hands both back through accessors. Either button
 * ends in done(), which stores the chosen mode before the dialog closes. A caller that reads
 * LastMode() after exec() thus gets the mode of that very closing.
 */
#include "FormModMappa.h"

#include "MsgLines.h"
#include "NumericEdit.h"
#include "ui_FormModMappa.h"

#include <QGuiApplication>
#include <QScreen>

TFormModMappa::TFormModMappa(QWidget* Owner) : QDialog(Owner), m_ui(std::make_unique<Ui::FormModMappa>())
{
    m_ui->setupUi(this);
    setFixedSize(size());
    // The buttons are called by their texts, whatever the grid sets them to.
    connect(m_ui->ButtonOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_ui->ButtonAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    m_ui->EditValore->SetValidation(false);
    m_ui->EditValore->SetDouble(0);
    m_ui->EditValore->selectAll();
    SetItemIndex(m_lastMode);
}

TFormModMappa::~TFormModMappa() = default;

TNumericEdit* TFormModMappa::EditValore() const { return m_ui->EditValore; }
QGroupBox* TFormModMappa::GroupModalita() const { return m_ui->GroupModalita; }
QPushButton* TFormModMappa::ButtonOK() const { return m_ui->ButtonOK; }
QPushButton* TFormModMappa::ButtonAnnulla() const { return m_ui->ButtonAnnulla; }

QRadioButton* TFormModMappa::ModeItem(int Index) const
{
    switch (Index) {
    case 0:
        return m_ui->RadioAssoluta;
    case 1:
        return m_ui->RadioRelativa;
    case 2:
        return m_ui->RadioPercentuale;
    default:
        return nullptr;
    }
}

int TFormModMappa::ItemIndex() const
{
    // ModeItem() has a button for 0 to 2, so the loop bound and its switch must change together.
    for (int i = 0; i < 3; ++i)
        if (ModeItem(i)->isChecked())
            return i;
    return -1;
}

void TFormModMappa::SetItemIndex(int Index)
{
    // An index outside 0 to 2 finds no button and leaves the present choice as it is.
    if (QRadioButton* b = ModeItem(Index))
        b->setChecked(true);
}

void TFormModMappa::done(int Result)
{
    m_lastMode = static_cast<unsigned char>(ItemIndex());
    QDialog::done(Result);
}

void TFormModMappa::showEvent(QShowEvent* e)
{
    // rect().center() is half the dialog's size, so subtracting it turns the screen's middle into
    // the top-left corner that move() takes.
    if (QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
    QDialog::showEvent(e);
}
