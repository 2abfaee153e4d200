#pragma once
// What the data module's long operations need from a wait dialog, so that the data module
// runs without a display too (the command-line tool has none).

#include <QString>
#include <memory>

class TWaitView
{
public:
    virtual ~TWaitView() = default;
    virtual void SetCaption(const QString& Caption) = 0;
    virtual void SetText(const QString& Text) = 0;
    // Absolute: the gauge becomes Percent; otherwise Percent is added to it.
    virtual void SetProgress(int Percent, bool Absolute) = 0;
    // The step being done ("Parameter 23 of 61"); nothing by default.
    virtual void SetStep(const QString& Step) { (void)Step; }
    // Starts the animation, shows the dialog and paints it at once.
    virtual void ShowNow() = 0;
    virtual bool IsShown() const = 0;
    virtual int Progress() const = 0;
};

// Creates the wait dialogs and sets the busy cursor for the data module's operations.
class TWaitHost
{
public:
    virtual ~TWaitHost() = default;
    // A new wait dialog whose percent line ends with CompletedWord; may return null.
    virtual std::unique_ptr<TWaitView> CreateWaitDialog(const QString& CompletedWord) = 0;
    // The application-start cursor on (true) or back to the default (false).
    virtual void SetBusyCursor(bool Busy) = 0;
};
