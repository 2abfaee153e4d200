#pragma once
// A control-like listener for the tests: records every data-layer message that reaches its
// event(), in order, and hands each to OnMessage when one is set.

#include "Messages.h"

#include <QEvent>
#include <QList>
#include <QObject>

#include <functional>

class TRecordingListener : public QObject
{
public:
    struct TRecord
    {
        unsigned Msg;
        WPARAM WParam;
        LPARAM LParam;
    };

    bool event(QEvent* e) override
    {
        if (TMessage* m = TMessage::From(e)) {
            Messages.append({m->Msg, m->WParam, m->LParam});
            if (OnMessage)
                OnMessage(*m);
            return true;
        }
        return QObject::event(e);
    }

    int Count(unsigned Msg) const
    {
        int n = 0;
        for (const TRecord& r : Messages)
            n += r.Msg == Msg;
        return n;
    }

    // The last message Msg, or null.
    const TRecord* LastOf(unsigned Msg) const
    {
        for (auto it = Messages.rbegin(); it != Messages.rend(); ++it)
            if (it->Msg == Msg)
                return &*it;
        return nullptr;
    }

    QList<TRecord> Messages;
    std::function<void(TMessage&)> OnMessage;
};
