#pragma once
// A fresh data module with the language library (English) and a configuration window on it,
// no unit connected; the rules' pauses are recorded instead of slept.

#include "FormConfig.h"
#include "LibraryLoader.h"
#include "NextModal.h"
#include "SerialDataModule.h"
#include "TestDoubles.h"
#include "Translator.h"

#include <QApplication>
#include <QMessageBox>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

class ConfigWindowFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dm = std::make_unique<TSerialDataModule>();
        ASSERT_TRUE(dm->IsValid()) << dm->Error().toStdString();
        dm->SetMessageSink(&sink);
        dm->SetWaitFunction([this](int ms) { pauses.push_back(ms); });
        TTranslator* t = dm->Translator();
        t->SetDllName(ProgramFolder() + QStringLiteral("/Dizionario\\QorLanguages.dll"));
        ASSERT_TRUE(t->LoadLanguageLibrary());
        t->SetLinguaCorrente(1);
        form = std::make_unique<TFormConfig>(dm.get());
        dm->ApplyLanguage();
    }
    void TearDown() override
    {
        form.reset();
        dm.reset();
    }
    template <class T>
    T* Find(const char* Name) const
    {
        return form->findChild<T*>(QLatin1String(Name));
    }

    TRecordingSink sink;
    std::vector<int> pauses;
    std::unique_ptr<TSerialDataModule> dm;
    std::unique_ptr<TFormConfig> form;
};
