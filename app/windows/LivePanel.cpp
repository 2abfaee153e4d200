#include "LivePanel.h"
#include "ui_LivePanel.h"

#include "QorLabel.h"

#include <QProgressBar>

namespace {
// The system colour of the desktop background, and the panel's text.
const QColor kDesktop(0x3A, 0x6E, 0xA5);
} // namespace

TLivePanel::TLivePanel(QWidget* Parent) : QFrame(Parent), ui(std::make_unique<Ui::LivePanel>())
{
    ui->setupUi(this);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, kDesktop);
    p.setColor(QPalette::WindowText, Qt::yellow);
    setPalette(p);
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(16);
    f.setBold(true);
    setFont(f);
}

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
    return lamp ? lamp->value() : -1;
}

QList<TQorLabel*> TLivePanel::LiveLabels() const
{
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
