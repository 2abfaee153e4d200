#pragma once
// The connection panels of a window's status bar, the same in the main and the configuration
// window: the unit's state (green when connected, red when not, in the installer's language)
// and the port. The texts follow a change of language by themselves.

#include <QObject>
#include <QPointer>

class QLabel;
class QStatusBar;
class TSerialDataModule;

class TConnectionStatus : public QObject
{
    Q_OBJECT
public:
    // Adds the panels StatusPanel0 (state) and StatusPanel1 (port) to Bar.
    TConnectionStatus(QStatusBar* Bar, TSerialDataModule* DataModule);

    // The state, its colour and the port (empty while no unit is connected).
    void Show(bool Connected);
    // The state and its colour only.
    void ShowState(bool Connected);
    QString StateText() const;
    QString PortText() const;
    QLabel* StatePanel() const { return m_state; }
    QLabel* PortPanel() const { return m_port; }

private:
    void ShowStateText();

    QPointer<TSerialDataModule> m_dm;
    QLabel* m_state;
    QLabel* m_port;
    bool m_connected = false;
};
