#pragma once
// Reports the connection changes of one link to the callback the program registered through
// _SetConnectionCallback (ISerialLink.h). Called by the link with its lock held, so a change
// and a new registration never overlap. Nothing else of the program is called.
#include "ISerialLink.h"

namespace SerQor {

class TConnectionNotifier
{
public:
    void SetCallback(TConnectionCallback Callback, void* Context);
    void Notify(TConnectionChange Change, int Port) const;

private:
    TConnectionCallback m_callback = nullptr;
    void* m_context = nullptr;
};

} // namespace SerQor
