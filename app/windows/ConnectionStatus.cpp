#include "ConnectionStatus.h"

#include "ConnectionStateText.h"
#include "DesignFont.h"
#include "PortStatusText.h"
#include "TextContrast.h"
#include "SerialDataModule.h"

#include <QLabel>
#include <QStatusBar>

namespace {

constexpr int kConnectPort = 4;
constexpr int kStatePanelWidth = 500;

// A label is named by its text.
void SetPanelText(QLabel* Panel, const QString& Text, const QColor& Colour)
{
    SetReadableTextColour(Panel, Colour);
    Panel->setText(Text);
    QString name = Text;
    if (const qsizetype at = name.indexOf(QLatin1Char('&')); at >= 0)
        name.remove(at, 1);
    Panel->setAccessibleName(name);
}

} // namespace

TConnectionStatus::TConnectionStatus(QStatusBar* Bar, TSerialDataModule* DataModule)
    : QObject(Bar), m_dm(DataModule)
{
    m_state = new QLabel(QStringLiteral("Centralina non connessa"), Bar);
    m_state->setObjectName(QStringLiteral("StatusPanel0"));
    m_state->setMinimumWidth(kStatePanelWidth);
    m_port = new QLabel(Bar);
    m_port->setObjectName(QStringLiteral("StatusPanel1"));
    Bar->addWidget(m_state);
    Bar->addWidget(m_port, 1);
    // After the panels are in the bar, which measures what it takes in at once: the font is
    // measured only when the bar is next laid out, in the size the window is scaled to.
    const QFont font = DesignFont("Arial", 16, true);
    m_state->setFont(font);
    m_port->setFont(font);
    SetPanelText(m_state, m_state->text(), QColor(Qt::red));
    SetPanelText(m_port, QString(), QColor(0, 128, 0));
    // An empty label has no text to be named by.
    m_port->setAccessibleName(QStringLiteral("Port"));
    if (DataModule)
        connect(DataModule, &TSerialDataModule::LanguageApplied, this, &TConnectionStatus::ShowStateText);
}

void TConnectionStatus::ShowState(bool Connected)
{
    m_connected = Connected;
    ShowStateText();
}

void TConnectionStatus::Show(bool Connected)
{
    ShowState(Connected);
    const QString port = Connected && m_dm ? PortStatusText(m_dm->QorConnection(), m_dm->LinkPort(kConnectPort)) : QString();
    SetPanelText(m_port, port, QColor(0, 128, 0));
    m_port->setAccessibleName(port.isEmpty() ? QStringLiteral("Port") : port);
}

void TConnectionStatus::ShowStateText()
{
    SetPanelText(m_state, ConnectionStateText(m_dm, m_connected), m_connected ? QColor(0, 128, 0) : QColor(Qt::red));
}

QString TConnectionStatus::StateText() const
{
    return m_state->text();
}

QString TConnectionStatus::PortText() const
{
    return m_port->text();
}
