#pragma once
// Where the program, its command-line companion and its picture tools run: the folder of the
// program's libraries, the settings key the installer's choices live under, and the language
// last used. One place for all of them, so that they start alike.

#include <QString>

class TQorRegistryData;
class TSerialDataModule;

// The settings key ("software\qor srl\ZTD305") and the language's value name ("Language").
QString ProgramSettingsKey();
QString LanguageValueName();

// Settings on the program's key holding the language (0 when nothing is stored), loaded.
void LoadLanguageSetting(TQorRegistryData& Registry);
// The language the program was last used in: 0 Italian, 1 English, 2 Spanish.
int StoredLanguage();
void StoreLanguage(int Language);

// The language library below Folder (the program's own folder when empty).
QString LanguageLibraryPath(const QString& Folder = QString());
// Module's translator on the language library below Folder; false when it cannot be loaded.
bool LoadLanguageLibrary(TSerialDataModule& Module, const QString& Folder = QString());
