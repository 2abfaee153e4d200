/*
 * Builds a column of labelled number fields at run time and checks their order before an OK
 * closing. AddField() must be called with i rising from 0 without gaps, since it places by i,
 * looks up field i - 1 and appends to the list. A wide label moves the whole column right, and
 * FitBox() then widens the dialog. OK runs through accept() to done(), which keeps the dialog open
 * when FormCloseQuery() finds a wrong pair; Cancel is not checked.
 */
#include "FormRiferimenti.h"

#include "MsgLines.h"
#include "NumericEdit.h"
#include "ui_FormRiferimenti.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QPushButton>
#include <algorithm>

namespace {
constexpr int FieldPitch = 32;
constexpr int FieldHeight = 21;
constexpr int BoxMargin = 12;
constexpr int LabelGap = 6;
constexpr int DesignFieldLeft = 88;
} // namespace

TFormRiferimenti::TFormRiferimenti(QWidget* Owner)
    : QDialog(Owner), m_ui(std::make_unique<Ui::FormRiferimenti>()), m_fieldLeft(DesignFieldLeft)
{
    m_ui->setupUi(this);
    setFixedSize(size());
    QPalette cream = m_ui->BoxRiferimentiContents->palette();
    cream.setColor(QPalette::Window, QColor(0xFF, 0xFB, 0xF0));
    // The cream stays on a dark desktop too, so its texts stay dark.
    cream.setColor(QPalette::WindowText, Qt::black);
    m_ui->BoxRiferimentiContents->setPalette(cream);
    m_ui->BoxRiferimentiContents->setAutoFillBackground(true);
    m_ui->BoxRiferimentiContents->setAccessibleName(QStringLiteral("Riferimenti"));
    connect(m_ui->ButtonOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_ui->ButtonAnnulla, &QPushButton::clicked, this, &QDialog::reject);
}

TFormRiferimenti::~TFormRiferimenti() = default;

QLabel* TFormRiferimenti::LabelTitolo() const { return m_ui->LabelTitolo; }
QScrollArea* TFormRiferimenti::BoxRiferimenti() const { return m_ui->BoxRiferimenti; }
QWidget* TFormRiferimenti::BoxContents() const { return m_ui->BoxRiferimentiContents; }
QPushButton* TFormRiferimenti::ButtonOk() const { return m_ui->ButtonOk; }
QPushButton* TFormRiferimenti::ButtonAnnulla() const { return m_ui->ButtonAnnulla; }

TNumericEdit* TFormRiferimenti::AddField(int i, const QString& Label)
{
    QWidget* box = BoxContents();
    auto* label = new QLabel(Label + QLatin1Char(' ') + QString::number(i + 1), box);
    label->setObjectName(QStringLiteral("Label") + QString::number(i));
    // Rows are 32 pixels apart: for i = 2 the label's top is at 84 and the field's at 76.
    label->move(16, i * FieldPitch + 20);
    label->adjustSize();
    auto* edit = new TNumericEdit(box);
    edit->setObjectName(QStringLiteral("Edit") + QString::number(i));
    edit->setAccessibleName(label->text());
    // The fields stand in one column right of the widest label ("Breakpoint 10" is wider
    // than "Breakpoint 9").
    m_fieldLeft = std::max(m_fieldLeft, label->geometry().right() + 1 + LabelGap);
    edit->setGeometry(m_fieldLeft, i * FieldPitch + 12, 60, FieldHeight);
    // The new field is not in the list yet, so this moves just the earlier ones into the column,
    // keeping their rows.
    for (TNumericEdit* e : std::as_const(m_fields))
        e->move(m_fieldLeft, e->y());
    // The contents may widen but do not shrink: a column at 100 needs 100 + 60 + 12 = 172 pixels.
    box->resize(std::max(box->width(), m_fieldLeft + 60 + BoxMargin), box->height());
    FitBox();
    edit->SetValidation(false);
    label->setBuddy(edit);
    // For i = 0 value(-1) gives null, so the first field has no predecessor. The link is made in
    // both directions, so the focus can walk back as well.
    if (TNumericEdit* previous = m_fields.value(i - 1)) {
        previous->SetNextControl(edit);
        edit->SetPrevControl(previous);
    }
    m_fields << edit;
    // The box scrolls once the fields go below its bottom.
    box->resize(box->width(), std::max(box->height(), i * FieldPitch + 12 + FieldHeight + BoxMargin));
    // A field that takes the focus is scrolled into view.
    edit->OnEnter = [this](QObject* Sender) {
        if (auto* w = qobject_cast<QWidget*>(Sender))
            m_ui->BoxRiferimenti->ensureWidgetVisible(w);
    };
    return edit;
}

bool TFormRiferimenti::FormCloseQuery()
{
    if (m_sortType == stNone)
        return true;
    // Comparing neighbours is enough for the whole column. The order is strict: 10 followed by 10
    // fails both ascending and descending. With no field or a single one the loop does not run and
    // the check passes.
    for (int i = 0; i + 1 < FieldCount(); ++i) {
        const double a = m_fields[i]->GetDouble(), b = m_fields[i + 1]->GetDouble();
        const bool inOrder = m_sortType == stAscent ? a < b : a > b;
        if (!inOrder) {
            QMessageBox box(QMessageBox::Critical, windowTitle(), m_sortError, QMessageBox::Ok, this);
            box.setObjectName(QStringLiteral("SortErrorMessage"));
            box.exec();
            m_fields[i]->setFocus(Qt::OtherFocusReason);
            m_ui->BoxRiferimenti->ensureWidgetVisible(m_fields[i]);
            return false;
        }
    }
    return true;
}

void TFormRiferimenti::done(int Result)
{
    // Returning without the base call leaves the dialog open, with the typed values still in the
    // fields.
    if (Result == QDialog::Accepted && !FormCloseQuery())
        return;
    QDialog::done(Result);
}

void TFormRiferimenti::FitBox()
{
    QScrollArea* area = m_ui->BoxRiferimenti;
    // The scroll bar's width is counted even while it is hidden, so its later appearance does not
    // cover the fields.
    const int scrollBar = area->verticalScrollBar()->sizeHint().width();
    const int needArea = BoxContents()->width() + 2 * area->frameWidth() + scrollBar;
    QLabel* title = m_ui->LabelTitolo;
    // The larger shortage counts. Contents of 172 with a frame of 1 and a bar of 16 need 190; in
    // an area of 180 wide the dialog grows by 10, unless the title lacks more.
    const int grow = std::max({0, needArea - area->width(), title->sizeHint().width() - title->width()});
    if (grow == 0)
        return;
    area->resize(area->width() + grow, area->height());
    title->resize(title->width() + grow, title->height());
    // Half the growth keeps the buttons at their distance from the dialog's middle.
    for (QPushButton* b : {m_ui->ButtonOk, m_ui->ButtonAnnulla})
        b->move(b->x() + grow / 2, b->y());
    // The size is fixed, so a wider dialog needs a new fixed size; a plain resize would have no
    // effect.
    setFixedSize(width() + grow, height());
}

void TFormRiferimenti::showEvent(QShowEvent* e)
{
    // The title is set after the fields.
    FitBox();
    if (QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
    QDialog::showEvent(e);
}
