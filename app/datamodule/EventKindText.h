#pragma once
// The kind of a records event as the installer reads it ("Backup on connecting", ...).

#include "RecordTypes.h"

#include <QString>

class TTranslator;

QString EventKindText(TTranslator* Translator, TEventKind Kind);
