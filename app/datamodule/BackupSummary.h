#pragma once
// What tells one car's backup from another's when every unit of the model reports the same
// identification: a few key values of the configuration in the backup, read from its file.

#include <QString>

struct TBackupSummary
{
    bool Ok = false;      // the file could be read as a configuration file
    int Ignition = -1;    // TIPO ACCENSIONE as written (0 four cylinders ... 5 one coil per cylinder)
    QString ChangeoverRpm; // RIFERIMENTO GIRI CAMBIO as written
};

TBackupSummary ReadBackupSummary(const QString& Path);
