/*
 * Keeps one callback with its context and forwards connection changes to it; with none set,
 * changes are dropped.
 */
#include "ConnectionNotifier.h"

namespace SerQor {

void TConnectionNotifier::SetCallback(TConnectionCallback Callback, void* Context)
{
    m_callback = Callback;
    m_context = Callback ? Context : nullptr;
}

void TConnectionNotifier::Notify(TConnectionChange Change, int Port) const
{
    if (m_callback)
        m_callback(m_context, Port, Change);
}

} // namespace SerQor
