#pragma once
// What an item of the catalogue is, the one answer every walk over it asks for: a setting
// (configuration files carry it and a load writes it into the unit), a command (an order to
// the unit such as the erase order: files carry it, a load never writes it), an alias (another
// reading of a setting's byte: files carry it, a load writes the byte once, through the
// setting) or a live value (the data packet; never in files). The catalogue description gives
// commands and aliases as "Role = Command" / "Role = Alias"; every other number is a setting.

#include <QString>

class QObject;
class TQorSerialData;

enum class TItemRole { Setting, Command, Alias, Live };

// An object that is not a live value and was given no role counts as a setting.
TItemRole ItemRole(const QObject* Item);
bool IsSetting(const QObject* Item);
// The description's text as a role of a number ("Setting", "Command", "Alias"); false for any
// other text.
bool ParseItemRole(const QString& Text, TItemRole& Role);
void SetItemRole(TQorSerialData* Item, TItemRole Role);
