#pragma once
// What the installer sees while a lost unit is looked for, wherever they are looking: a banner
// "unit lost, waiting for it…" on the window in front, whose edits are refused until the unit
// is back; Ctrl+C (look now) and Ctrl+D (give up, as Disconnect) from every window; on the
// unit's return a line in the status bar, or the comparison with the choice between the
// program's values and the unit's.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

class QLabel;
class QMainWindow;
class QWidget;
class TSerialDataModule;
class TUnitReconnect;

class TUnitLostWatch : public QObject
{
    Q_OBJECT
public:
    TUnitLostWatch(QMainWindow* Main, TSerialDataModule& Module);
    ~TUnitLostWatch() override;

    TUnitReconnect* Reconnect() const { return m_reconnect; }
    // The banner's text while it is shown; empty when none.
    QString BannerText() const;
    QWidget* BannerWindow() const;

protected:
    bool eventFilter(QObject* Watched, QEvent* e) override;

private:
    void OnWaiting(bool Waiting);
    void Follow();
    void ShowBanner(QWidget* Window, const QString& Text);
    void HideBanner();
    void RefuseEdits(QWidget* Window);
    void AllowEdits();
    void AskForChoice();
    QWidget* FrontWindow() const;

    QMainWindow* m_main;
    TSerialDataModule& m_module;
    TUnitReconnect* m_reconnect;
    QPointer<QLabel> m_banner;
    QList<QPointer<QWidget>> m_refused;
    QTimer m_follow;
    QTimer m_hideLater;
};
