#pragma once
// What an event of the workshop's records keeps of a configuration: the container a save
// writes (the configuration file's bytes) and the unit's configuration bytes, both built from
// the items' values in memory.

#include "RecordTypes.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <array>
#include <cstdint>

class QObject;
class TSerialDataModule;

// The configuration bytes' addresses in the unit.
constexpr int UNIT_CONFIGURATION_FIRST = 161;
constexpr int UNIT_CONFIGURATION_LAST = 226;
constexpr int UNIT_CONFIGURATION_SIZE = UNIT_CONFIGURATION_LAST - UNIT_CONFIGURATION_FIRST + 1;

// The bytes 161..226 as the parameters addressed there hold them (each one's bits within its
// byte); bytes no parameter covers are 0.
QByteArray UnitConfigurationBytes(const QList<QObject*>& Components);

// The configuration file's bytes for the parameters among Components, as a save writes them;
// empty when a parameter could not be written (its name goes to Failed).
QByteArray ConfigurationContainer(const QList<QObject*>& Components, QStringList* Failed = nullptr);

// The unit's family and version from its identification record ("36.25").
QString UnitVersionText(const std::array<std::uint8_t, 6>& Record);

// An event of Kind holding DataModule's configuration and its unit's identification; File is
// the file saved or loaded. False, with the parameters named in Error, when the configuration
// cannot be written whole.
bool MakeRecordEvent(TSerialDataModule& DataModule, TEventKind Kind, const QString& File, TRecordEvent& Event,
                     QString* Error = nullptr);
