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
    const QString tail = Item->MeasureUnit().isEmpty() ? QStringLiteral(")")
                                                       : QLatin1Char(' ') + Item->MeasureUnit() + QLatin1Char(')');
    return QLatin1Char('(') + FloatToStr(Item->ValueMin()) + QLatin1Char(';') + FloatToStr(Item->ValueMax()) + tail;
}

TLimitHint::TLimitHint(QWidget* Parent) : QLabel(Parent)
{
    setObjectName(QStringLiteral("LabelLimite"));
    // Dark blue ground, white bold text, a sunken frame.
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0, 0, 155));
    p.setColor(QPalette::WindowText, Qt::white);
    setPalette(p);
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(13);
    f.setBold(true);
    setFont(f);
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setMargin(2);
    hide();
}

void TLimitHint::Attach(TValueEditEx* Edit)
{
    Edit->OnEnter = [this, Edit](QObject*) { ShowFor(Edit); };
    Edit->OnExit = [this](QObject*) { hide(); };
}

void TLimitHint::ShowFor(TValueEditEx* Edit)
{
    if (Edit->parentWidget() != parentWidget())
        setParent(Edit->parentWidget());
    setText(LimitHintText(Edit->Value()));
    setAccessibleName(text());
    adjustSize();
    move(Edit->x() + Edit->width() + kHintGap, Edit->y() + (Edit->height() - height()) / 2);
    show();
    raise();
}
