#pragma once
// The texts that say what happened to a file, to the connect, the erase and the values on
// screen, in the language library's block from index 220 (English inside the program for a
// library that predates them). "%s" stands for a path, a device, a count or a list.

#include "ConfigFile.h"
#include "RegularFileReader.h"

#include <QString>

class TTranslator;

enum TOutcomeText : int {
    otFileNotWritten = 220,   // a save, a backup or the output could not be written
    otNotPlainFile = 221,     // a FIFO, a folder, a device
    otFileTooLarge = 222,
    otNotConfiguration = 223, // no configuration header
    otFileNotRead = 224,      // missing, not allowed
    otNoDevice = 225,
    otNotSerialDevice = 226,
    otNoAnswer = 227,
    otBadAnswer = 228,
    otNoIdentification = 229,
    otEraseDone = 230,
    otEraseFailed = 231,
    otEraseUnread = 232,
    otWriteUnknown = 234,
    otSaveUnknown = 235,
    otLostDuringLoad = 236,
    otNotWritten = 237,
    otContradiction = 238,
};

QString OutcomeText(TTranslator* Translator, TOutcomeText Index);
// The text with its first "%s" replaced by What.
QString OutcomeText(TTranslator* Translator, TOutcomeText Index, const QString& What);

// The headline of a refused file: "Protection Error !" (text 98) for one that does not
// decipher, the kind of refusal for the others.
QString FileFaultText(TTranslator* Translator, TConfigFileFault Fault);
QString FileFaultText(TTranslator* Translator, TReadFault Fault);
