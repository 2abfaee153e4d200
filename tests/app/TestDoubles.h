#pragma once
// Recorders for what the data module hands to the user interface.

#include "ConfigWindowRules.h"
#include "LanguageTarget.h"
#include "MessageSink.h"
#include "WaitView.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

struct TRecordedMessage
{
    QString Caption;
    QString Text;
    QString Details;
};

class TRecordingSink : public TMessageSink
{
public:
    void ShowError(const QString& Caption, const QString& Text, const QString& Details = QString()) override
    {
        Messages.push_back({Caption, Text, Details});
    }
    std::vector<TRecordedMessage> Messages;
};

// Everything the wait dialogs of one host were told, in order.
struct TWaitRecord
{
    QStringList Captions;
    QStringList Texts;
    std::vector<int> Progress; // absolute values as they were set
    QStringList Steps;         // the step lines, in order
    int Opened = 0;
    int Closed = 0;
    int Open = 0;         // dialogs alive now
    int BusyCursor = 0;   // nesting of the busy cursor
    // Counts switching on and off alike: one matched pair leaves BusyCursor at 0 and this at 2.
    int BusyChanges = 0;
};

class TRecordingWaitView : public TWaitView
{
public:
    explicit TRecordingWaitView(TWaitRecord& r) : m_r(r) { ++m_r.Opened; ++m_r.Open; }
    // Open falls back to 0 once every view is destroyed, so a dialog that was left alive shows up
    // there.
    ~TRecordingWaitView() override { ++m_r.Closed; --m_r.Open; }
    void SetCaption(const QString& c) override { m_r.Captions << c; }
    void SetText(const QString& t) override { m_r.Texts << t; }
    void SetProgress(int p, bool absolute) override
    {
        // A relative step is added to this view's own value before it is recorded: 40 absolute and
        // then 5 relative records 40 and 45.
        m_value = absolute ? p : m_value + p;
        m_r.Progress.push_back(m_value);
    }
    void SetStep(const QString& s) override { m_r.Steps << s; }
    void ShowNow() override { m_shown = true; }
    bool IsShown() const override { return m_shown; }
    int Progress() const override { return m_value; }

private:
    TWaitRecord& m_r;
    bool m_shown = false;
    int m_value = 0;
};

class TRecordingWaitHost : public TWaitHost
{
public:
    std::unique_ptr<TWaitView> CreateWaitDialog(const QString& CompletedWord) override
    {
        // One word is kept for each dialog, in the order of creation, so its size matches
        // Record.Opened.
        CompletedWords << CompletedWord;
        return std::make_unique<TRecordingWaitView>(Record);
    }
    void SetBusyCursor(bool Busy) override
    {
        Record.BusyCursor += Busy ? 1 : -1;
        ++Record.BusyChanges;
    }
    TWaitRecord Record;
    QStringList CompletedWords;
};

class TRecordingConfigWindow : public TConfigWindowRules
{
public:
    void SetFieldEnabled(const QString& Name, bool Enabled) override
    {
        // The map keeps only the last state of a field, while the log also shows repeated and
        // reversed calls.
        Enabled_[Name] = Enabled;
        Log << QStringLiteral("enable %1 %2").arg(Name).arg(Enabled);
    }
    void SetFieldVisible(const QString& Name, bool Visible) override
    {
        Visible_[Name] = Visible;
        Log << QStringLiteral("visible %1 %2").arg(Name).arg(Visible);
    }
    void OptionVisibility() override { ++OptionVisibilityRuns; }
    void SetLamp(const QString& Name, int Percent) override
    {
        Lamps[Name] = Percent;
        // Counts calls, so setting a lamp to the percentage it already has is counted too.
        ++LampChanges;
    }
    void SelectCommutator(int Index) override { CommutatorSelections.push_back(Index); }

    QMap<QString, bool> Enabled_;
    QMap<QString, bool> Visible_;
    QMap<QString, int> Lamps;
    int LampChanges = 0;
    int OptionVisibilityRuns = 0;
    std::vector<int> CommutatorSelections;
    QStringList Log;
};

class TRecordingLanguageTarget : public TLanguageTarget
{
public:
    void SetText(TTextRole Role, const QString& Object, const QString& Text) override
    {
        // The role's integer value picks the word, so this list must follow the order of
        // TTextRole, and a new role needs its word here.
        static const char* roles[] = {"caption", "text", "label", "items"};
        Log << QStringLiteral("%1 %2=%3").arg(QLatin1String(roles[int(Role)]), Object, Text);
    }
    void SetItems(const QString& Object, const QStringList& Items) override
    {
        // The items become one string joined by a bar, so a single log line shows both their text
        // and their order.
        Log << QStringLiteral("items %1=%2").arg(Object, Items.join(QLatin1Char('|')));
    }
    QStringList Log;
};
