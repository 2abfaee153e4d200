#pragma once
// The live chart: engine speed, lambda voltage, TPS voltage, temperature and actuator
// position over the last minute, each on its own axis and each can be hidden; a pause that
// freezes the picture (the minute goes on being kept), and a recording of every live value
// to a CSV file while the chart runs.
//
// The chart works only while it is shown: it takes the live values from the packets the
// refresher reads anyway (it reads nothing itself), and closing it stops the tap and any
// recording, so a closed chart costs nothing.

#include "LiveCsvWriter.h"
#include "LiveHistory.h"

#include <QDateTime>
#include <QDialog>
#include <QElapsedTimer>
#include <QList>

class QCheckBox;
class QLabel;
class QPushButton;
class TLivePacketTap;
class TLiveTraces;
class TSerialDataModule;

class TFormLiveChart : public QDialog
{
    Q_OBJECT
public:
    // The chart's series, in this order.
    static const QList<const char*>& SeriesItems();

    explicit TFormLiveChart(TSerialDataModule* DataModule, QWidget* Parent = nullptr);
    ~TFormLiveChart() override;

    void ApplyTexts();

    // One packet: every live value of the catalogue, in the order of the tap's channels.
    void AddSample(const QDateTime& Time, const QVector<double>& Values);

    void SetPaused(bool Paused);
    bool Paused() const { return m_paused; }
    // Starts recording into Path (false, with the reason shown, when it cannot be written).
    bool StartRecording(const QString& Path);
    void StopRecording();
    bool Recording() const { return m_csv.IsOpen(); }
    const TLiveCsvWriter& Recorder() const { return m_csv; }

    // The picture, and the points it shows (the frozen minute while paused).
    TLiveTraces* Traces() const { return m_traces; }
    const TLiveHistory& History() const { return m_history; }
    TLivePacketTap* Tap() const { return m_tap; }

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void BuildChart();
    void AskForRecording();
    void ShowRecordingState();

    TSerialDataModule* m_dm;
    TLivePacketTap* m_tap = nullptr;
    QList<int> m_channelOfSeries; // index in the tap's channels of each series
    TLiveTraces* m_traces = nullptr;
    QList<QCheckBox*> m_shown;
    QPushButton* m_pause = nullptr;
    QPushButton* m_record = nullptr;
    QLabel* m_recording = nullptr;
    TLiveHistory m_history;
    TLiveHistory m_frozen; // the picture while paused
    bool m_paused = false;
    QDateTime m_start;
    TLiveCsvWriter m_csv;
    QElapsedTimer m_recordClock;
    qint64 m_recordSecondsShown = -1;
};
