#pragma once
// Small helpers for the item tests: a listener that records the messages it receives, a
// recorder for the error hook, a locale guard, and a fixture that connects items to the
// shared in-memory test unit through the real connection component.

#include "Messages.h"
#include "QorConnection.h"
#include "QorNumber.h"
#include "TestLinkControl.h"

#include <gtest/gtest.h>

#include <QEvent>
#include <QList>
#include <QLocale>
#include <QObject>

#include <functional>
#include <string>
#include <vector>

// A control-like listener: records every data-layer message that reaches its event().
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

    QList<TRecord> Messages;
    std::function<void(TMessage&)> OnMessage;
};

struct TErrorRecord
{
    TQorSerialData* Sender;
    int Code;
    bool Writing;
};

// Attaches an OnError recorder to an item.
inline void RecordErrors(TQorSerialData& Item, std::vector<TErrorRecord>& Errors)
{
    Item.OnError = [&Errors](TQorSerialData* s, int code, bool writing) {
        Errors.push_back({s, code, writing});
    };
}

class TLocaleGuard
{
public:
    explicit TLocaleGuard(const QLocale& l) : m_saved(QLocale()) { QLocale::setDefault(l); }
    ~TLocaleGuard() { QLocale::setDefault(m_saved); }

private:
    QLocale m_saved;
};

// A number at a memory address of the test unit, reached through a real connection that
// loads the test link library.
class TLinkedItemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestLink_Reset();
        Connection.SetDllName(QStringLiteral("TestSerialLink.dll"));
    }

    // A one-byte number at Address with the given mask, on the connection.
    void Place(TQorNumber& n, int Address, int Mask = 0xFF)
    {
        n.SetConnection(&Connection);
        n.SetByAddress(true);
        n.SetAddress(Address);
        n.SetDataMask(Mask);
    }

    static int Calls(const char* Op) { return TestLink_CallCount(Op); }
    static std::string Log() { return TestLink_Log(); }

    TQorConnection Connection;
};
