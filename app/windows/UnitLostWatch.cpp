/*
 * Reacts to the signals of a TUnitReconnect: WaitingChanged starts or ends a 200 ms poll that
 * keeps a banner and disabled editors on whichever window is in front, and Differ opens a
 * comparison whose answer goes back to the same object. The banner and the refused controls are
 * held by QPointer, since the windows that own them can be destroyed while the poll runs. An
 * application-wide event filter sends Ctrl+C and Ctrl+D to the reconnect during a wait, and
 * otherwise to the main window's actions.
 */
#include "UnitLostWatch.h"

#include "FormCompare.h"
#include "SerialDataModule.h"
#include "ProgramTexts.h"
#include "Translator.h"
#include "UnitReconnect.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>

namespace {

constexpr int FOLLOW_MS = 200;
constexpr int BACK_NOTICE_MS = 4000;

// A control that changes what the unit should hold (not one that closes or moves about).
bool IsEditor(QWidget* W)
{
    if (qobject_cast<QAbstractSpinBox*>(W) || qobject_cast<QLineEdit*>(W) || qobject_cast<QComboBox*>(W) ||
        qobject_cast<QAbstractSlider*>(W))
        return true;
    // A push button directly inside a QDialogButtonBox stays usable, so a dialog can still be
    // closed; a checkable button counts as an editor wherever it sits.
    if (auto* b = qobject_cast<QAbstractButton*>(W))
        return b->isCheckable() || (qobject_cast<QPushButton*>(W) && !qobject_cast<QDialogButtonBox*>(W->parentWidget()));
    if (auto* v = qobject_cast<QAbstractItemView*>(W))
        return v->editTriggers() != QAbstractItemView::NoEditTriggers;
    return false;
}

} // namespace

TUnitLostWatch::TUnitLostWatch(QMainWindow* Main, TSerialDataModule& Module)
    : QObject(Main), m_main(Main), m_module(Module), m_reconnect(new TUnitReconnect(Module, this))
{
    m_follow.setInterval(FOLLOW_MS);
    connect(&m_follow, &QTimer::timeout, this, &TUnitLostWatch::Follow);
    m_hideLater.setSingleShot(true);
    connect(&m_hideLater, &QTimer::timeout, this, &TUnitLostWatch::HideBanner);
    connect(m_reconnect, &TUnitReconnect::WaitingChanged, this, &TUnitLostWatch::OnWaiting);
    connect(m_reconnect, &TUnitReconnect::CarriedOn, this, [this] {
        const QString text = SupportText(m_module.Translator(), stUnitBack);
        m_main->statusBar()->showMessage(text, 10000);
        ShowBanner(FrontWindow(), text);
        m_hideLater.start(BACK_NOTICE_MS);
    });
    // Queued, because AskForChoice runs a modal event loop: it starts only after the code that
    // emitted Differ has returned.
    connect(m_reconnect, &TUnitReconnect::Differ, this, &TUnitLostWatch::AskForChoice, Qt::QueuedConnection);
    connect(m_reconnect, &TUnitReconnect::NewUnit, this, [this](int Result) {
        if (Result != 0)
            m_module.ReportConnectFailure(std::int8_t(Result));
    });
    // Looked up by object name once, so the action must exist under the main window before this
    // constructor runs.
    if (auto* disconnect = m_main->findChild<QAction*>(QStringLiteral("ActionDisconnect")))
        connect(disconnect, &QAction::triggered, this, [this] { m_reconnect->Stop(); });
    qApp->installEventFilter(this);
}

TUnitLostWatch::~TUnitLostWatch()
{
    qApp->removeEventFilter(this);
    // Windows that outlive this object get their controls back, and the banner may be the child of
    // such a window, so it is deleted here explicitly.
    AllowEdits();
    delete m_banner;
}

QWidget* TUnitLostWatch::FrontWindow() const
{
    // A modal window comes first because it blocks input to the others; the main window serves
    // when the application has no active window.
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget* active = QApplication::activeWindow())
        return active;
    return m_main;
}

QString TUnitLostWatch::BannerText() const
{
    return m_banner && m_banner->isVisible() ? m_banner->text() : QString();
}

QWidget* TUnitLostWatch::BannerWindow() const
{
    return m_banner ? m_banner->window() : nullptr;
}

void TUnitLostWatch::ShowBanner(QWidget* Window, const QString& Text)
{
    if (!Window)
        return;
    // The label is a child of one window, so following the user to another means building a new
    // one; it is also rebuilt when its window was destroyed and took it along.
    if (!m_banner || m_banner->window() != Window) {
        delete m_banner;
        m_banner = new QLabel(Window);
        m_banner->setObjectName(QStringLiteral("LabelUnitLost"));
        m_banner->setAlignment(Qt::AlignCenter);
        m_banner->setWordWrap(true);
        m_banner->setAutoFillBackground(true);
        QPalette p = m_banner->palette();
        p.setColor(QPalette::Window, QColor(255, 221, 87));
        p.setColor(QPalette::WindowText, Qt::black);
        m_banner->setPalette(p);
        QFont f = m_banner->font();
        f.setBold(true);
        m_banner->setFont(f);
    }
    m_banner->setText(Text);
    // Across the top of the window (below a main window's menu bar), over whatever is there.
    int top = 0;
    if (auto* main = qobject_cast<QMainWindow*>(Window); main && main->menuWidget())
        top = main->menuWidget()->height();
    const int height = m_banner->heightForWidth(Window->width()) + 12;
    // At least one line plus 12 px: with 16 px lines, two wrapped lines give about 44 px and the
    // floor is 28. Set on each call, so the banner follows a resize within one poll.
    m_banner->setGeometry(0, top, Window->width(), std::max(height, m_banner->fontMetrics().height() + 12));
    m_banner->show();
    m_banner->raise();
}

void TUnitLostWatch::HideBanner()
{
    if (m_banner)
        m_banner->hide();
}

void TUnitLostWatch::RefuseEdits(QWidget* Window)
{
    if (!Window || Window == m_main)
        return;
    // Only controls enabled at this moment are recorded, so AllowEdits never enables one that its
    // window had disabled itself. Repeated polls catch controls created later.
    for (QWidget* w : Window->findChildren<QWidget*>())
        if (w->isEnabled() && IsEditor(w) && !m_refused.contains(w)) {
            w->setEnabled(false);
            m_refused << w;
        }
}

void TUnitLostWatch::AllowEdits()
{
    for (const QPointer<QWidget>& w : std::as_const(m_refused))
        if (w)
            w->setEnabled(true);
    m_refused.clear();
}

void TUnitLostWatch::Follow()
{
    // OnWaiting(true) calls this directly, so the banner appears at once only if Waiting() is
    // already true when the signal arrives.
    if (!m_reconnect->Waiting())
        return;
    QWidget* front = FrontWindow();
    ShowBanner(front, SupportText(m_module.Translator(), stUnitLost));
    RefuseEdits(front);
}

void TUnitLostWatch::OnWaiting(bool Waiting)
{
    // Disconnect stays at hand while the unit is looked for (Connect looks at once).
    if (auto* disconnect = m_main->findChild<QAction*>(QStringLiteral("ActionDisconnect")))
        disconnect->setEnabled(Waiting || m_module.LinkConnected());
    if (Waiting) {
        // A hide left over from an earlier return must not fire now: lost again 1 s after coming
        // back, the unit's new banner would vanish 3 s later until the next poll.
        m_hideLater.stop();
        Follow();
        m_follow.start();
        return;
    }
    m_follow.stop();
    HideBanner();
    AllowEdits();
}

void TUnitLostWatch::AskForChoice()
{
    TTranslator* t = m_module.Translator();
    TFormCompare dialog(m_reconnect->Difference(), t, FrontWindow());
    dialog.setObjectName(QStringLiteral("FormCompareUnitBack"));
    dialog.SetChoice(ProgramText(t, stUnitChanged, QString::number(m_reconnect->Difference().Rows.size())),
                     m_main->windowTitle(), SupportText(t, stWriteProgramValues), SupportText(t, stTakeUnitValues));
    if (dialog.exec() == QDialog::Accepted) {
        QStringList failed;
        if (!m_reconnect->WriteProgramValues(&failed))
            QMessageBox::warning(FrontWindow(), m_main->windowTitle(),
                                 SupportText(t, stWriteProgramValues) + QStringLiteral(": ") + failed.join(QStringLiteral(", ")));
    } else {
        // Any result other than Accepted, a dismissed dialog included, takes the unit's values.
        m_reconnect->TakeUnitValues();
    }
}

bool TUnitLostWatch::eventFilter(QObject* Watched, QEvent* e)
{
    if (e->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(e);
    // The modifiers must match exactly, so Ctrl+Shift+C passes through.
    if (key->modifiers() != Qt::ControlModifier || (key->key() != Qt::Key_C && key->key() != Qt::Key_D))
        return false;
    auto* w = qobject_cast<QWidget*>(Watched);
    if (!w)
        return false;
    const bool connectKey = key->key() == Qt::Key_C;
    // Comes before the selection test below, so during a wait Ctrl+C looks for the unit even when
    // text is selected.
    if (m_reconnect->Waiting()) {
        if (connectKey)
            m_reconnect->TryNow();
        else
            m_reconnect->Stop();
        return true;
    }
    // The main window has the keys as its actions' shortcuts; the other windows reach them
    // here, except for a copy of selected text.
    if (w->window() == m_main)
        return false;
    if (connectKey) {
        auto* edit = qobject_cast<QLineEdit*>(w);
        // A spin box keeps its selection in an inner line edit, which has to be fetched to see
        // whether there is text to copy.
        if (!edit)
            if (auto* spin = qobject_cast<QAbstractSpinBox*>(w))
                edit = spin->findChild<QLineEdit*>();
        if (edit && edit->hasSelectedText())
            return false;
    }
    auto* action = m_main->findChild<QAction*>(connectKey ? QStringLiteral("ActionConnect") : QStringLiteral("ActionDisconnect"));
    // With the action missing or disabled, the key goes on to the focused control as usual.
    if (!action || !action->isEnabled())
        return false;
    action->trigger();
    return true;
}
