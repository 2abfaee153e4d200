#pragma once
// Loading a configuration file into the unit, and restoring a backup: while a unit is
// connected the installer first sees what would change and confirms; offline the file loads
// at once. The caller stops the refresher first, as before every file operation.

#include <QString>

class QWidget;
class TSerialDataModule;

enum class TLoadOutcome { Loaded, Failed, Cancelled };

TLoadOutcome LoadComparedConfiguration(QWidget* Parent, TSerialDataModule& DataModule, const QString& File);

// The list of backups, then the chosen one through LoadComparedConfiguration.
TLoadOutcome RestoreBackup(QWidget* Parent, TSerialDataModule& DataModule);
