#include "ConnectionNotifier.h"

#include "Messages.h"

#include <QApplication>
#include <QThread>
#include <QWidget>

namespace SerQor {

namespace {

const char* const STATE_RECEIVERS[] = {"FormMain", "FormConfig"};

} // namespace

bool TConnectionNotifier::Post(bool Connected, int Port)
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app)
        return true;  // no windows to tell
    if (QThread::currentThread() != app->thread())
        return false;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* w : windows)
        for (const char* name : STATE_RECEIVERS)
            if (w->objectName() == QLatin1String(name))
                QCoreApplication::postEvent(w, new TMessage(WM_CONNECTIONSTATE, static_cast<WPARAM>(Port),
                                                            Connected ? 1 : 0));
    return true;
}

void TConnectionNotifier::Notify(bool Connected, int Port)
{
    if (Post(Connected, Port)) {
        m_pending = false;
        return;
    }
    m_pending = true;
    m_pendingConnected = Connected;
    m_pendingPort = Port;
}

void TConnectionNotifier::Flush()
{
    if (m_pending && Post(m_pendingConnected, m_pendingPort))
        m_pending = false;
}

} // namespace SerQor
