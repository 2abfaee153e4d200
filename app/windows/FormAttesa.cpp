/*
 * Shows the progress of a long operation, driven either by direct calls or by a WM_WAITPROGRESS
 * message that event() passes to WMWaitProgress. Both ways keep the gauge between 0 and 100 and
 * repaint at once, because the operation may be holding up the event loop. Closing and destruction
 * both end in FormClose, which stops the animation and lets go of the application's state signal.
 * TWidgetWaitHost decodes the animation once and hands it to each dialog it creates.
 */
#include "FormAttesa.h"
#include "ui_FormAttesa.h"

#include "DesignFont.h"
#include "Messages.h"
#include "ProgramResources.h"
#include "ScreenScaling.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

TFormAttesa::TFormAttesa(QWidget* Owner, const QString& CompletedWord)
    : QDialog(Owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint),
      ui(std::make_unique<Ui::FormAttesa>()), m_completedWord(CompletedWord)
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("FormAttesa"));
    // ShowFrame wraps the number, so the timer can simply ask for the next one.
    connect(&m_animationTimer, &QTimer::timeout, this, [this] { ShowFrame(m_frame + 1); });
    setModal(false);

    setFont(DesignFont("Tahoma", 11, false));
    // Scaled before it is centred, since the move is worked out from the final size.
    ScaleToScreen(this, Owner);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());

    // Restore the application whenever it is activated while the dialog exists.
    m_activationHook = connect(qApp, &QGuiApplication::applicationStateChanged, this,
                               [this](Qt::ApplicationState s) {
                                   if (s == Qt::ApplicationActive)
                                       RestoreMinimizedApplication();
                               });
}

TFormAttesa::~TFormAttesa()
{
    // The dialog may be destroyed without ever having been closed.
    FormClose();
}

void TFormAttesa::SetAnimation(const TAnimation& Animation)
{
    // The animation stands still on its first frame until ShowNow starts the timer.
    m_animationTimer.stop();
    m_animation = Animation;
    m_frame = 0;
    // At least 20 ms a frame: an interval of 0 would fire on every pass of the event loop.
    m_animationTimer.setInterval(qMax(20, m_animation.FrameMilliseconds));
    ShowFrame(0);
}

void TFormAttesa::ShowFrame(int Frame)
{
    if (m_animation.IsEmpty()) {
        ui->Animate->clear();
        return;
    }
    // With 8 frames, frame 8 becomes frame 0 again.
    m_frame = Frame % int(m_animation.Frames.size());
    ui->Animate->setPixmap(QPixmap::fromImage(m_animation.Frames[m_frame]).scaled(
        ui->Animate->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void TFormAttesa::SetCaption(const QString& Caption)
{
    setWindowTitle(Caption);
}

void TFormAttesa::SetText(const QString& Text)
{
    ui->Label->setText(Text);
}

void TFormAttesa::SetProgress(int Percent, bool Absolute)
{
    // A relative step adds to the gauge: 15 at 40 gives 55, while 15 at 95 stops at 100.
    const int value = Absolute ? Percent : ui->LMDProgressFill->value() + Percent;
    ui->LMDProgressFill->setValue(qBound(0, value, 100));
    ShowPercent();
    // The gauge and the lines at once: an operation that runs on the UI thread (a load through
    // the items) lets no paint event through until it ends.
    repaint();
}

void TFormAttesa::SetStep(const QString& Step)
{
    ui->LabelStep->setText(Step);
}

QString TFormAttesa::StepText() const
{
    return ui->LabelStep->text();
}

int TFormAttesa::Progress() const
{
    return ui->LMDProgressFill->value();
}

QString TFormAttesa::CompletedText() const
{
    return ui->LabelCompleted->text();
}

void TFormAttesa::ShowPercent()
{
    QLabel* line = ui->LabelCompleted;
    // Reads the gauge after clamping, so the line and the bar agree.
    line->setText(QString::number(ui->LMDProgressFill->value()) + QStringLiteral("% ") + m_completedWord);
    // A long completed word in a small scale still shows whole.
    ShrinkFontToFit(line, line->width(), [line] { return line->fontMetrics().horizontalAdvance(line->text()); });
}

void TFormAttesa::ShowNow()
{
    if (!m_animation.IsEmpty())
        m_animationTimer.start();
    show();
    // show() leaves the painting to the event loop; this draws the window before the caller goes
    // on with its work.
    repaint();
}

bool TFormAttesa::event(QEvent* e)
{
    // Anything but this one message goes on to QDialog.
    if (TMessage* m = TMessage::From(e); m && m->Msg == WM_WAITPROGRESS) {
        WMWaitProgress(static_cast<unsigned>(m->WParam), static_cast<long>(m->LParam));
        return true;
    }
    return QDialog::event(e);
}

void TFormAttesa::WMWaitProgress(unsigned WParam, long LParam)
{
    // Only the low byte counts: 0x132 gives 0x32, which is 50. A nonzero LParam makes it a step,
    // the reverse of SetProgress, where true means an absolute value.
    const int percent = static_cast<int>(WParam & 0xFF);
    const int value = LParam != 0 ? ui->LMDProgressFill->value() + percent : percent;
    ui->LMDProgressFill->setValue(qBound(0, value, 100));
    ShowPercent();
    // Repaints all visible top-level windows, not just this dialog as SetProgress does.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            w->repaint();
}

void TFormAttesa::closeEvent(QCloseEvent* e)
{
    FormClose();
    QDialog::closeEvent(e);
}

// May run twice, on closing and again on destruction; the emptied connection makes the second run
// harmless.
void TFormAttesa::FormClose()
{
    m_animationTimer.stop();
    if (m_activationHook)
        disconnect(m_activationHook);
    m_activationHook = {};
}

void TFormAttesa::RestoreMinimizedApplication()
{
    // Covers each minimised top-level window, not only the dialog's owner.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isMinimized())
            w->showNormal();
}

TWidgetWaitHost::TWidgetWaitHost()
    : m_animation(DecodeAnimation(ProgramResource(ProgramAnimation10003)))
{
}

std::unique_ptr<TWaitView> TWidgetWaitHost::CreateWaitDialog(const QString& CompletedWord)
{
    // Created without an owner, so the dialog is scaled with a null owner and its lifetime rests
    // with the returned pointer alone.
    auto dialog = std::make_unique<TFormAttesa>(nullptr, CompletedWord);
    dialog->SetAnimation(m_animation);
    return dialog;
}

void TWidgetWaitHost::SetBusyCursor(bool Busy)
{
    // Qt stacks override cursors, so each call with true needs a matching call with false before
    // the earlier cursor returns.
    if (Busy)
        QApplication::setOverrideCursor(Qt::BusyCursor);
    else
        QApplication::restoreOverrideCursor();
}
