#pragma once
// Helpers for the vector and matrix tests: a fixture connected to the test unit through the
// real connection component, and small readers for the unit's log and HCF lines (with the
// shared recording listener).

#include "ISerialLink.h"
#include "Messages.h"
#include "QorConnection.h"
#include "RecordingListener.h"
#include "TestLinkControl.h"
#include "WrittenText.h"

#include <gtest/gtest.h>

#include <QObject>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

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
        bool ok = false;
        const std::string text = WrittenText([&item](std::FILE* f) { return item.WriteToHCFFile(f); }, &ok);
        EXPECT_TRUE(ok);
        return text;
    }

    std::unique_ptr<TQorConnection> Connection;
    QTemporaryDir Dir;
};
