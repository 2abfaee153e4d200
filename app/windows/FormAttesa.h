#pragma once
// The wait dialog shown while the data module connects, saves or loads: animation, caption,
// a line of text and a progress gauge with its percent line.

#include "ResourcePictures.h"
#include "WaitView.h"

#include <QDialog>
#include <QMetaObject>
#include <QTimer>
#include <memory>

namespace Ui { class FormAttesa; }

class TFormAttesa : public QDialog, public TWaitView
{
    Q_OBJECT
public:
    explicit TFormAttesa(QWidget* Owner = nullptr, const QString& CompletedWord = QString());
    ~TFormAttesa() override;

    // The animation played while the dialog is shown (the program's animation 10003).
    void SetAnimation(const TAnimation& Animation);
    int AnimationFrame() const { return m_frame; }

    void SetCaption(const QString& Caption) override;
    void SetText(const QString& Text) override;
    void SetProgress(int Percent, bool Absolute) override;
    void SetStep(const QString& Step) override;
    QString StepText() const;
    void ShowNow() override;
    bool IsShown() const override { return isVisible(); }
    int Progress() const override;

    QString CompletedText() const; // the percent line as shown

public slots:
    // The operation that opened the dialog closes it; Escape does not.
    void reject() override {}

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void FormClose();
    void WMWaitProgress(unsigned WParam, long LParam);
    void ShowPercent();
    void RestoreMinimizedApplication();

    std::unique_ptr<Ui::FormAttesa> ui;
    QString m_completedWord;
    void ShowFrame(int Frame);

    TAnimation m_animation;
    QTimer m_animationTimer;
    int m_frame = 0;
    QMetaObject::Connection m_activationHook;
};

// The program's wait dialogs, playing the program's own animation 10003, and busy cursor.
class TWidgetWaitHost : public TWaitHost
{
public:
    TWidgetWaitHost();
    std::unique_ptr<TWaitView> CreateWaitDialog(const QString& CompletedWord) override;
    void SetBusyCursor(bool Busy) override;

private:
    TAnimation m_animation;
};
