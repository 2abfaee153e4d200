#pragma once
// Helpers for the vector and matrix tests: a listener that records data-layer messages, a
// fixture connected to the test unit through the real connection component, and small
// readers for the unit's log, HCF lines and INI files.

#include "ISerialLink.h"
#include "Messages.h"
#include "QorConnection.h"
#include "TestLinkControl.h"

#include <gtest/gtest.h>

#include <QObject>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TListener : public QObject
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
            Messages.push_back({m->Msg, m->WParam, m->LParam});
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

    std::vector<TRecord> Messages;
};

class TTablesFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestLink_Reset();
        Connection = std::make_unique<TQorConnection>();
        Connection->SetDllName("TestSerialLink.dll");
        ASSERT_TRUE(Connection->LoadDll());
        TestLink_ClearLog();
    }

    static std::string Log() { return TestLink_Log(); }
    // The log without the connection checks, which every read and write asks first.
    static std::string Calls()
    {
        std::string all = TestLink_Log(), out;
        std::size_t pos = 0;
        while (pos < all.size()) {
            const std::size_t end = all.find('\n', pos);
            const std::string line = all.substr(pos, end - pos);
            if (line != "IsConnected" && line != "GetStatus")
                out += line + "\n";
            pos = end == std::string::npos ? all.size() : end + 1;
        }
        return out;
    }

    // What an item's WriteToHCFFile prints.
    template <class Item>
    static std::string Hcf(Item& item)
    {
        std::FILE* f = std::tmpfile();
        EXPECT_TRUE(item.WriteToHCFFile(f));
        std::rewind(f);
        std::string text;
        for (int ch; (ch = std::fgetc(f)) != EOF;)
            text += char(ch);
        std::fclose(f);
        return text;
    }

    std::unique_ptr<TQorConnection> Connection;
    QTemporaryDir Dir;
};
