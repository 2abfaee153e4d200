#pragma once
// A simulated unit on a pseudo-terminal and a fresh data module per test, with English texts
// from the language library and recorders for messages, wait dialogs and window rules.

#include "LibraryLoader.h"
#include "QorConnection.h"
#include "RecordedConfiguration.h"
#include "SerialDataModule.h"
#include "SimulatedUnit.h"
#include "TestDoubles.h"
#include "Translator.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

class UnitFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Short answer deadlines: the simulator answers at once.
        qputenv("SERQORDL_TURNAROUND_MS", "30");
        ASSERT_TRUE(unit.Start(UnitArguments())) << unit.Error().toStdString();
        dm = std::make_unique<TSerialDataModule>();
        ASSERT_TRUE(dm->IsValid()) << dm->Error().toStdString();
        dm->SetMessageSink(&sink);
        dm->SetWaitHost(&waitHost);
        dm->SetConfigWindow(&window);
        dm->SetWaitFunction([this](int ms) { pauses.push_back(ms); });
        TTranslator* t = dm->Translator();
        t->SetDllName(ProgramFolder() + QStringLiteral("/Dizionario\\QorLanguages.dll"));
        ASSERT_TRUE(t->LoadLanguageLibrary());
        t->SetLinguaCorrente(1);
        dm->ApplyLanguage();
    }
    void TearDown() override
    {
        dm.reset();
        unit.Stop();
    }
    virtual QStringList UnitArguments() const { return {}; }

    // The unit's configuration bytes, from the first to the last address.
    QList<int> ConfigurationImage()
    {
        QList<int> image;
        for (int a = UNIT_CONFIGURATION_FIRST; a <= UNIT_CONFIGURATION_LAST; ++a)
            image << unit.Peek(a);
        return image;
    }

    bool Connected() const
    {
        return dm->QorConnection()->IsUnitConnected();
    }
    void Connect()
    {
        ASSERT_EQ(dm->ConnectUnit(4, 0), 0);
        ASSERT_TRUE(Connected());
        waitHost.Record = TWaitRecord();
        pauses.clear();
        window = TRecordingConfigWindow();
    }

    TSimulatedUnit unit;
    TRecordingSink sink;
    TRecordingWaitHost waitHost;
    TRecordingConfigWindow window;
    std::vector<int> pauses;
    std::unique_ptr<TSerialDataModule> dm;
};
