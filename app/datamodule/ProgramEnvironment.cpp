/*
 * Keeps the settings key, the language value and the language library's path in one place. Reading
 * and storing the language both go through LoadLanguageSetting, so they use the same key and value
 * name.
 */
#include "ProgramEnvironment.h"

#include "QorRegistryData.h"
#include "LibraryLoader.h"
#include "SerialDataModule.h"
#include "Translator.h"

#include <QDir>

QString ProgramSettingsKey()
{
    return QStringLiteral("software\\qor srl\\ZTD305");
}

QString LanguageValueName()
{
    return QStringLiteral("Language");
}

void LoadLanguageSetting(TQorRegistryData& Registry)
{
    // Key and value list must be set before LoadData, which reads by them; "=0" supplies the
    // language when none is stored.
    Registry.SetKeyName(ProgramSettingsKey());
    Registry.SetIntegerDataList({LanguageValueName() + QStringLiteral("=0")});
    Registry.LoadData();
}

int StoredLanguage()
{
    TQorRegistryData registry;
    LoadLanguageSetting(registry);
    return registry.GetIntData(LanguageValueName());
}

void StoreLanguage(int Language)
{
    TQorRegistryData registry;
    LoadLanguageSetting(registry);
    registry.SetIntData(LanguageValueName(), Language);
    registry.SaveData();
}

QString LanguageLibraryPath(const QString& Folder)
{
    const QString folder = QDir(Folder.isEmpty() ? ProgramFolder() : Folder).absolutePath();
    return folder + QStringLiteral("/Dizionario\\QorLanguages.dll");
}

bool LoadLanguageLibrary(TSerialDataModule& Module, const QString& Folder)
{
    TTranslator* t = Module.Translator();
    if (!t)
        return false;
    // The name comes first, as the load that follows takes the library from it.
    t->SetDllName(LanguageLibraryPath(Folder));
    return t->LoadLanguageLibrary();
}
