#pragma once
// Small helpers for the item tests: a recorder for the error hook and a fixture that connects
// items to the shared in-memory test unit through the real connection component (with the
// shared recording listener and locale guard).

#include "LocaleGuard.h"
#include "Messages.h"
#include "QorConnection.h"
#include "QorNumber.h"
#include "RecordingListener.h"
#include "TestLinkControl.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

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
