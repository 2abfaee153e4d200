#pragma once
// Tells the program's windows of the connection state by posting WM_CONNECTIONSTATE
// (lParam 1 connected, 0 not connected; wParam the port number) to every top-level widget
// whose objectName is "FormMain" or "FormConfig". It posts only when a QApplication exists
// and only from the thread that owns it; a change noticed on another thread is kept and
// posted by the next call made on that thread. Nothing else of the program is called.
namespace SerQor {

class TConnectionNotifier
{
public:
    void Notify(bool Connected, int Port);
    // Posts a change kept from another thread, if any (call at the start of every operation).
    void Flush();

private:
    bool Post(bool Connected, int Port);

    bool m_pending = false;
    bool m_pendingConnected = false;
    int m_pendingPort = 0;
};

} // namespace SerQor
