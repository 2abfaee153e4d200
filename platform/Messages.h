#pragma once
// Window messages of the data layer, carried as Qt events whose type is the message number.
// Perform delivers synchronously (the receiver's event() runs before it returns);
// PostMessage queues the message on the receiver's thread, safe from any thread.

#include <QCoreApplication>
#include <QEvent>
#include <cstdint>

using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

constexpr unsigned WM_DATACHANGED = 33139;     // wParam: item (or 0 after a bulk refresh)
constexpr unsigned WM_CHANGEDATADIM = 33141;   // wParam: columns, lParam: rows
constexpr unsigned WM_ENDRESIZING = 33142;
constexpr unsigned WM_STARTRESIZING = 33143;
constexpr unsigned WM_DATAAVAILABLE = 33144;   // wParam: packet buffer
constexpr unsigned WM_COMERROR = 33145;        // wParam: item, lParam: link status
constexpr unsigned WM_CONNECTIONSTATE = 33168; // lParam: 1 connected, 0 not connected
constexpr unsigned WM_WAITPROGRESS = 33169;    // wParam: percent

class TMessage : public QEvent
{
public:
    TMessage(unsigned Msg, WPARAM WParam, LPARAM LParam)
        : QEvent(static_cast<QEvent::Type>(Msg)), Msg(Msg), WParam(WParam), LParam(LParam) {}

    // The message inside an event, or null when the event is not one of ours.
    static TMessage* From(QEvent* e)
    {
        return e && e->type() >= QEvent::User && e->type() <= QEvent::MaxUser
                   ? dynamic_cast<TMessage*>(e) : nullptr;
    }

    unsigned Msg;
    WPARAM WParam;
    LPARAM LParam;
    LRESULT Result = 0;
};

// Synchronous delivery: returns the receiver's Result.
inline LRESULT Perform(QObject* Target, unsigned Msg, WPARAM WParam = 0, LPARAM LParam = 0)
{
    if (!Target)
        return 0;
    TMessage m(Msg, WParam, LParam);
    QCoreApplication::sendEvent(Target, &m);
    return m.Result;
}

// Queued delivery through the receiver's event loop; callable from any thread.
inline bool PostMessage(QObject* Target, unsigned Msg, WPARAM WParam = 0, LPARAM LParam = 0)
{
    if (!Target || !QCoreApplication::instance())
        return false;
    QCoreApplication::postEvent(Target, new TMessage(Msg, WParam, LParam));
    return true;
}
