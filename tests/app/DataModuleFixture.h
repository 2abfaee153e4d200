#pragma once
// A fresh data module per test with recorders for its messages, wait dialogs and window rules,
// and the rules' pauses recorded instead of slept.

#include "SerialDataModule.h"
#include "TestDoubles.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

class DataModuleFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dm = std::make_unique<TSerialDataModule>();
        ASSERT_TRUE(dm->IsValid()) << dm->Error().toStdString();
        dm->SetMessageSink(&sink);
        dm->SetWaitHost(&waitHost);
        dm->SetConfigWindow(&window);
        dm->SetWaitFunction([this](int ms) { pauses.push_back(ms); });
    }
    void TearDown() override { dm.reset(); }

    TRecordingSink sink;
    TRecordingWaitHost waitHost;
    TRecordingConfigWindow window;
    std::vector<int> pauses;
    std::unique_ptr<TSerialDataModule> dm;
};
