#pragma once
// The main window's entries for the port, the support transcript and the support bundle:
// Connection > Port..., Help > Record a support transcript (a setting), Help > Save support
// bundle.... Added to the window's menus by their object names.
class QMainWindow;
class TSerialDataModule;

void AddSupportMenus(QMainWindow* Window, TSerialDataModule* Module);
// Sets the entries' texts in the translator's current language.
void UpdateSupportMenuTexts(QMainWindow* Window, TSerialDataModule* Module);
