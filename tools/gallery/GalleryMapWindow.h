#pragma once
// The map editor on a window of its own: a 12 x 8 map of actuator steps kept in memory over
// engine-speed and throttle breakpoints, with the working point following the engine. The
// engine is a simulated unit when one is connected (its live speed and throttle voltage), else
// a sweep fed by hand.

#include <QWidget>

class QLabel;
class QPushButton;
class QSpinBox;
class QTimer;
class TDataRefresher;
class TQorConnection;
class TQorGrid;
class TQorMatrix;
class TQorPacketData;
class TQorVector;

class TGalleryMapWindow : public QWidget
{
    Q_OBJECT
public:
    explicit TGalleryMapWindow(QWidget* Parent = nullptr);
    ~TGalleryMapWindow() override;

    // Connects to the unit on a port (0-3 COM1-COM4, 4 USB; the link's own setting or
    // SERQORDL_PORTn names the device) and lets its live values move the point.
    bool ConnectUnit(int Port);
    void DisconnectUnit();
    TQorGrid* Grid() const { return m_grid; }

private:
    void BuildMap();
    void FeedSweep();
    void ShowState(const QString& Text);

    QObject* m_items = nullptr;
    TQorMatrix* m_map = nullptr;
    TQorVector* m_rpmAxis = nullptr;
    TQorVector* m_tpsAxis = nullptr;
    TQorPacketData* m_rpm = nullptr;
    TQorPacketData* m_tps = nullptr;
    TQorConnection* m_connection = nullptr;
    TDataRefresher* m_refresher = nullptr;
    TQorGrid* m_grid = nullptr;
    QLabel* m_state = nullptr;
    QLabel* m_value = nullptr;
    QSpinBox* m_port = nullptr;
    QPushButton* m_connect = nullptr;
    QTimer* m_sweep = nullptr;
    int m_step = 0;
    bool m_connected = false;
};
