/*
 * Plots live values from the unit and can write them to a CSV file meanwhile. TLivePacketTap emits
 * Sample for a packet; AddSample passes all its values to the CSV writer when one is open, then
 * stores the plotted series in m_history, which TLiveTraces draws. One series index ties together
 * SeriesItems, kLooks, the traces, the check boxes and m_channelOfSeries, so their orders must
 * agree. Showing the dialog starts the tap, while closing it stops the tap and ends a recording.
 * ApplyTexts sets the captions again after a change of state.
 */
#include "FormLiveChart.h"
#include "TextContrast.h"

#include "WindowKeys.h"

#include "ProgramTexts.h"
#include "ScreenScaling.h"
#include "LivePacketTap.h"
#include "LiveTraces.h"
#include "SerialDataModule.h"
#include "Translator.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// One row per series. Name is an id, not text, so ApplyTexts can look it up again in the language
// then in use.
struct TSeriesLook
{
    TLiveText Name;       // the series' name
    const char* CheckBox; // the check box that shows or hides it
    double Min, Max;      // the axis range
    // The wanted colour; BuildChart passes it through ReadableOn before use.
    QColor Color;
};

// The axes span what the unit can report.
const TSeriesLook kLooks[] = {
    {ltEngineSpeed, "CheckBoxGiri", 0, 8000, QColor(0xC0, 0x00, 0x00)},
    {ltLambdaVoltage, "CheckBoxLambda", 0, 5, QColor(0x00, 0x80, 0x00)},
    {ltTpsVoltage, "CheckBoxTPS", 0, 5, QColor(0x00, 0x40, 0xC0)},
    {ltTemperature, "CheckBoxTemperatura", -40, 150, QColor(0xC0, 0x70, 0x00)},
    {ltActuatorPosition, "CheckBoxAttuatore", 0, 255, QColor(0x70, 0x00, 0x90)},
};

} // namespace

// These names are compared with the tap's channel names. BuildChart reads kLooks at the same
// index, so a name added here needs its row there, or the read runs past the array.
const QList<const char*>& TFormLiveChart::SeriesItems()
{
    static const QList<const char*> items = {"VAL_GIRI", "VALORE_LAMBDA", "VALOR_TPS", "VAL_TEMPERATURA",
                                             "POSIZIONE_ATTUATORE"};
    return items;
}

TFormLiveChart::TFormLiveChart(TSerialDataModule* DataModule, QWidget* Parent)
    : QDialog(Parent), m_dm(DataModule), m_history(int(SeriesItems().size())),
      m_frozen(int(SeriesItems().size()))
{
    setObjectName(QStringLiteral("FormLiveChart"));
    AddCloseKeys(this, [this] { reject(); });
    // Zero of the time axis. It is set once, so hiding and showing the chart again does not
    // restart the seconds.
    m_start = QDateTime::currentDateTime();
    m_tap = new TLivePacketTap(LiveChannels(*m_dm), this);
    for (const char* name : SeriesItems()) {
        // Stays -1 when the tap has no channel of that name: AddSample then plots 0.0 and
        // ApplyTexts leaves out the unit.
        int channel = -1;
        for (int c = 0; c < m_tap->Channels().size(); ++c)
            if (m_tap->Channels()[c].Name == QLatin1String(name))
                channel = c;
        m_channelOfSeries << channel;
    }
    BuildChart();
    connect(m_tap, &TLivePacketTap::Sample, this, &TFormLiveChart::AddSample);
    ApplyTexts();
    FitOnScreen(this, QSize(900, 560));
}

TFormLiveChart::~TFormLiveChart()
{
    m_csv.Close();
}

void TFormLiveChart::BuildChart()
{
    auto* layout = new QVBoxLayout(this);
    m_traces = new TLiveTraces(this);
    m_traces->setObjectName(QStringLiteral("ChartLive"));
    // Three to a row: five captions in one row are wider than a small screen.
    auto* toggles = new QGridLayout;
    constexpr int kTogglesPerRow = 3;
    for (int s = 0; s < int(SeriesItems().size()); ++s) {
        const TSeriesLook& look = kLooks[s];
        auto* shown = new QCheckBox(this);
        // The series' colour as it reads on this desktop's background, for its name and trace.
        const QColor colour = ReadableOn(look.Color, shown->palette().color(QPalette::Window));
        // Exactly one trace per pass, so that the trace's index is s, which the check box's
        // handler below uses.
        m_traces->AddTrace(look.Min, look.Max, colour);
        shown->setObjectName(QLatin1String(look.CheckBox));
        // Checked before toggled is connected, so this first state does not call SetTraceVisible.
        shown->setChecked(true);
        QPalette colours = shown->palette();
        colours.setColor(QPalette::WindowText, colour);
        shown->setPalette(colours);
        connect(shown, &QCheckBox::toggled, this, [this, s](bool on) { m_traces->SetTraceVisible(s, on); });
        // Series 3, the fourth, goes to row 3 / 3 = 1, column 3 % 3 = 0.
        toggles->addWidget(shown, s / kTogglesPerRow, s % kTogglesPerRow);
        m_shown << shown;
    }
    // Column 3 holds no check box; it takes the spare width and keeps the others together at the
    // left.
    toggles->setColumnStretch(kTogglesPerRow, 1);
    m_traces->Show(&m_history);
    layout->addWidget(m_traces, 1);
    layout->addLayout(toggles);

    auto* buttons = new QHBoxLayout;
    m_pause = new QPushButton(this);
    m_pause->setObjectName(QStringLiteral("ButtonPause"));
    m_pause->setCheckable(true);
    connect(m_pause, &QPushButton::toggled, this, &TFormLiveChart::SetPaused);
    m_record = new QPushButton(this);
    m_record->setObjectName(QStringLiteral("ButtonRecord"));
    connect(m_record, &QPushButton::clicked, this, [this] {
        if (Recording())
            StopRecording();
        else
            AskForRecording();
    });
    m_recording = new QLabel(this);
    m_recording->setObjectName(QStringLiteral("LabelRecording"));
    auto* close = new QPushButton(this);
    close->setObjectName(QStringLiteral("ButtonClose"));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(m_pause);
    buttons->addWidget(m_record);
    buttons->addWidget(m_recording, 1);
    buttons->addWidget(close);
    layout->addLayout(buttons);
}

void TFormLiveChart::ApplyTexts()
{
    TTranslator* t = m_dm->Translator();
    setWindowTitle(LiveText(t, ltLiveChart));
    m_traces->setAccessibleName(windowTitle());
    for (int s = 0; s < m_traces->TraceCount(); ++s) {
        const TSeriesLook& look = kLooks[s];
        const QString name = LiveText(t, look.Name);
        // With the unit "V" the title becomes "name [V]"; without a unit it is the name alone.
        const QString unit = m_channelOfSeries[s] >= 0 ? m_tap->Channels()[m_channelOfSeries[s]].Unit : QString();
        const QString title = unit.isEmpty() ? name : name + QStringLiteral(" [") + unit + QLatin1Char(']');
        m_traces->SetTraceTitle(s, title);
        m_shown[s]->setText(title);
        m_shown[s]->setAccessibleName(title);
    }
    m_traces->SetTimeTitle(LiveText(t, ltSeconds));
    m_pause->setText(m_paused ? LiveText(t, ltResume) : LiveText(t, ltPause));
    m_pause->setAccessibleName(m_pause->text());
    if (auto* close = findChild<QPushButton*>(QStringLiteral("ButtonClose"))) {
        close->setText(LiveText(t, ltClose));
        close->setAccessibleName(close->text());
    }
    ShowRecordingState();
}

// A failed write ends only the recording: the sample still reaches the history and the picture.
void TFormLiveChart::AddSample(const QDateTime& Time, const QVector<double>& Values)
{
    if (Recording() && !m_csv.Write(Time, Values)) {
        // Copied before StopRecording closes the writer. The label is set after it, so that the
        // reason is the last text shown.
        const QString reason = m_csv.Error();
        StopRecording();
        m_recording->setText(LiveText(m_dm->Translator(), ltRecordingFailed)
                             + QStringLiteral(": ") + reason);
        m_recording->setAccessibleName(m_recording->text());
    }
    QVector<double> shown;
    shown.reserve(m_channelOfSeries.size());
    for (int channel : m_channelOfSeries)
        shown << (channel >= 0 && channel < Values.size() ? Values[channel] : 0.0);
    // A sample 2500 ms after m_start lies at 2.5 s.
    const double seconds = m_start.msecsTo(Time) / 1000.0;
    m_history.Add(seconds, shown);
    if (!m_paused)
        m_traces->PointsChanged();
    // The label counts whole seconds: set again only when its text changes.
    if (Recording() && m_recordClock.elapsed() / 1000 != m_recordSecondsShown)
        ShowRecordingState();
}

void TFormLiveChart::SetPaused(bool Paused)
{
    if (m_paused == Paused)
        return;
    // Set before setChecked, whose toggled signal calls SetPaused again: that inner call finds the
    // state unchanged and returns.
    m_paused = Paused;
    if (m_pause->isChecked() != Paused)
        m_pause->setChecked(Paused);
    // The paused picture keeps its minute while the history goes on dropping old points.
    if (m_paused)
        m_frozen = m_history;
    // The view draws from the object it is given, so pausing only swaps pointers. On resuming,
    // samples taken during the pause appear too, as far as the history still holds them.
    m_traces->Show(m_paused ? &m_frozen : &m_history);
    ApplyTexts();
}

bool TFormLiveChart::StartRecording(const QString& Path)
{
    if (!m_csv.Open(Path, m_tap->Channels(), TCsvFormat::ForLocale(), m_dm->Translator())) {
        m_recording->setText(LiveText(m_dm->Translator(), ltRecordingFailed)
                             + QStringLiteral(": ") + Path + QStringLiteral(" (") + m_csv.Error() + QLatin1Char(')'));
        m_recording->setAccessibleName(m_recording->text());
        return false;
    }
    // Started before ApplyTexts, which reaches ShowRecordingState, where the elapsed time is read.
    m_recordClock.start();
    m_recordSecondsShown = -1;
    ApplyTexts();
    return true;
}

// Does nothing when no recording runs, so hideEvent can call it without asking.
void TFormLiveChart::StopRecording()
{
    if (!Recording())
        return;
    m_csv.Close();
    if (m_record)
        ApplyTexts();
}

void TFormLiveChart::AskForRecording()
{
    TTranslator* t = m_dm->Translator();
    const QString path = QFileDialog::getSaveFileName(this, LiveText(t, ltRecord), QString(),
                                                      LiveText(t, ltCsvFilter));
    if (path.isEmpty())
        return;
    // "run1" becomes "run1.csv", while "RUN1.CSV" stays as typed. The result is not needed here:
    // on failure StartRecording has already put the reason in the label.
    StartRecording(path.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive) ? path : path + QStringLiteral(".csv"));
}

// Without a recording only the button changes. The label keeps its last text, be it the finished
// file with its seconds or the reason of a failure.
void TFormLiveChart::ShowRecordingState()
{
    TTranslator* t = m_dm->Translator();
    m_record->setText(Recording() ? LiveText(t, ltStopRecording)
                                  : LiveText(t, ltRecord));
    m_record->setAccessibleName(m_record->text());
    if (!Recording())
        return;
    const QString file = ProgramText(t, ltRecordingTo, m_csv.FileName());
    // Whole seconds, so 12700 ms shows as 12. AddSample compares against this value, so the count
    // moves on only when samples arrive.
    m_recordSecondsShown = m_recordClock.elapsed() / 1000;
    m_recording->setText(file + QStringLiteral("  ") + QString::number(m_recordSecondsShown) + QStringLiteral(" s"));
    m_recording->setAccessibleName(m_recording->text());
}

void TFormLiveChart::showEvent(QShowEvent* e)
{
    // Picks up a language changed while the chart was hidden.
    ApplyTexts();
    m_tap->Start();
    QDialog::showEvent(e);
}

void TFormLiveChart::hideEvent(QHideEvent* e)
{
    // A closed chart leaves nothing running: no tap, no file being written. (A minimised one
    // goes on: the window system's hide is not a close.)
    if (!e->spontaneous()) {
        // The history is kept, so a chart shown again goes on from its earlier points.
        m_tap->Stop();
        StopRecording();
    }
    QDialog::hideEvent(e);
}

