/*
 * Shows the live labels and band lamps laid out in the form and gives callers access to them.
 * Lamps are found by object name among the panel's direct children, so the form decides which
 * exist, and a lamp moved into a nested container would no longer be found.
 */
#include "LivePanel.h"
#include "ui_LivePanel.h"

#include "QorLabel.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>

namespace {
// The system colour of the desktop background, and the panel's text.
const QColor kDesktop(0x3A, 0x6E, 0xA5);

// The chart button's picture: a trace over two axes.
QIcon ChartIcon()
{
    // The same size as the icon size set in the constructor, so the picture is shown unscaled.
    QPixmap picture(28, 28);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 2));
    p.drawLine(3, 3, 3, 25);
    p.drawLine(3, 25, 25, 25);
    p.setPen(QPen(QColor(0xC0, 0x00, 0x00), 2));
    const QPointF trace[] = {{5, 20}, {9, 12}, {13, 17}, {17, 7}, {21, 14}, {25, 9}};
    p.drawPolyline(trace, 6);
    return QIcon(picture);
}

} // namespace

TLivePanel::TLivePanel(QWidget* Parent) : QFrame(Parent), ui(std::make_unique<Ui::LivePanel>())
{
    ui->setupUi(this);
    // A child widget does not fill its own background by default, and the Window colour set below
    // would not show.
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, kDesktop);
    p.setColor(QPalette::WindowText, Qt::yellow);
    setPalette(p);
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(16);
    f.setBold(true);
    setFont(f);
    ui->ButtonLiveChart->setIcon(ChartIcon());
    ui->ButtonLiveChart->setIconSize(QSize(28, 28));
}

// Defined here because unique_ptr needs the complete Ui::LivePanel to delete it, and the header
// only declares that type.
TLivePanel::~TLivePanel() = default;

bool TLivePanel::SetLamp(const QString& Name, int Percent)
{
    auto* lamp = findChild<QProgressBar*>(Name, Qt::FindDirectChildrenOnly);
    if (!lamp)
        return false;
    lamp->setValue(Percent);
    return true;
}

int TLivePanel::Lamp(const QString& Name) const
{
    const auto* lamp = findChild<QProgressBar*>(Name, Qt::FindDirectChildrenOnly);
    // 0 is a lamp that is off, so a missing one needs a value outside the percentages.
    return lamp ? lamp->value() : -1;
}

void TLivePanel::ClearLamps()
{
    for (QProgressBar* lamp : Lamps())
        lamp->setValue(0);
}

QList<TQorLabel*> TLivePanel::LiveLabels() const
{
    // No name is given, so the search returns all direct children of this type.
    return findChildren<TQorLabel*>(QString(), Qt::FindDirectChildrenOnly);
}

QList<QProgressBar*> TLivePanel::Lamps() const
{
    return findChildren<QProgressBar*>(QString(), Qt::FindDirectChildrenOnly);
}

QToolButton* TLivePanel::ChartButton() const
{
    return ui->ButtonLiveChart;
}
