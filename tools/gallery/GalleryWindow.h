#pragma once
// One window with every bound control on a small in-memory catalogue, laid out as the
// configuration window lays out its fields: captions to the left, a live panel with values
// fed by hand, and the unbound number fields.

#include <QList>
#include <QWidget>

class QTimer;
class TQorNumber;
class TQorPacketData;
class TQorVector;
class TResizer;

class TGalleryWindow : public QWidget
{
    Q_OBJECT
public:
    explicit TGalleryWindow(QWidget* Parent = nullptr);

    // Live values as a running engine might send them; Step picks one of a few packets.
    void FeedLiveValues(int Step);
    // Lets the mouse move and resize every field (a double-click locks one again).
    void UnlockResizers(bool Unlock);

private:
    void BuildCatalogue();
    void BuildFields();
    void BuildLivePanel();
    void BuildUnboundFields();

    QObject* m_catalogue = nullptr;
    TQorNumber* m_ignition = nullptr;
    TQorNumber* m_changeover = nullptr;
    TQorNumber* m_changeoverSpeed = nullptr;
    TQorNumber* m_overlap = nullptr;
    TQorNumber* m_probeDelay = nullptr;
    TQorNumber* m_idleHysteresis = nullptr;
    TQorNumber* m_flags = nullptr;
    TQorNumber* m_revLimit = nullptr;
    TQorPacketData* m_rpm = nullptr;
    TQorPacketData* m_temperature = nullptr;
    TQorPacketData* m_lambda = nullptr;
    TQorPacketData* m_band = nullptr;
    TQorVector* m_unitName = nullptr;
    QList<TResizer*> m_resizers;
    QTimer* m_feed = nullptr;
    int m_step = 0;
};
