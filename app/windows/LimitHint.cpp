/*
 * Builds, styles and places the label that shows a parameter's limits beside its edit. One label
 * can serve several edits in turn, since ShowLimitHint moves and refills it on each entry.
 */
#include "LimitHint.h"

#include "NumberText.h"
#include "QorNumber.h"
#include "ValueEditEx.h"

namespace {
// Between the edit's right edge and the hint.
constexpr int kHintGap = 15;
} // namespace

QString LimitHintText(const TQorSerialData* Item)
{
    if (!Item)
        return QStringLiteral("(0;0)");
    // Without a unit the blank goes too: "(0;1)" against "(0;1 s)".
    const QString tail = Item->MeasureUnit().isEmpty() ? QStringLiteral(")")
                                                       : QLatin1Char(' ') + Item->MeasureUnit() + QLatin1Char(')');
    return QLatin1Char('(') + FloatToStr(Item->ValueMin()) + QLatin1Char(';') + FloatToStr(Item->ValueMax()) + tail;
}

void StyleLimitHint(QLabel* Hint)
{
    Hint->setAutoFillBackground(true);
    QPalette p = Hint->palette();
    p.setColor(QPalette::Window, QColor(0x00, 0x00, 0x9B));
    p.setColor(QPalette::WindowText, Qt::white);
    Hint->setPalette(p);
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(13);
    f.setBold(true);
    Hint->setFont(f);
    Hint->setFrameStyle(QFrame::Panel | QFrame::Sunken);
}

void ShowLimitHint(QLabel* Hint, TValueEditEx* Edit)
{
    if (!Edit || !Edit->Value())
        return;
    // The move below uses Edit's coordinates, which hold only under the same parent. setParent
    // also hides the label, so it has to come before show.
    if (Hint->parentWidget() != Edit->parentWidget())
        Hint->setParent(Edit->parentWidget());
    Hint->setText(LimitHintText(Edit->Value()));
    Hint->setAccessibleName(Hint->text());
    Hint->adjustSize();
    // Needs the size set by adjustSize: a hint 20 px high beside an edit 24 px high at y 100 goes
    // to y 102.
    Hint->move(Edit->x() + Edit->width() + kHintGap, Edit->y() + (Edit->height() - Hint->height()) / 2);
    Hint->show();
    Hint->raise();
}

TLimitHint::TLimitHint(QWidget* Parent) : QLabel(Parent)
{
    setObjectName(QStringLiteral("LabelLimite"));
    StyleLimitHint(this);
    setMargin(2);
    hide();
}

void TLimitHint::Attach(TValueEditEx* Edit)
{
    // Replaces handlers set on Edit earlier; both hold this label, so it must live as long as they
    // can be called.
    Edit->OnEnter = [this, Edit](QObject*) { ShowLimitHint(this, Edit); };
    Edit->OnExit = [this](QObject*) { hide(); };
}
