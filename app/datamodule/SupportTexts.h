#pragma once
// The texts of the port choice, the unit's loss and return, the support transcript and the
// support bundle: their indexes in the language library and their English form for libraries
// that do not hold them.
#include <QString>

class TTranslator;

enum TSupportText {
    stPortMenu = 260,          // "&Port..."
    stPortCaption = 261,       // "Serial port"
    stAdapter = 262,           // "Adapter"
    stSerialNumber = 263,      // "Serial number"
    stStableName = 264,        // "Stable name"
    stDevice = 265,            // "Device"
    stAutomaticPort = 266,     // "Automatic: the first USB serial adapter"
    stOtherDevice = 267,       // "Other device:"
    stUnitLost = 268,          // "unit lost, waiting for it…"
    stUnitBack = 269,          // "ECU found again: same configuration"
    stUnitChanged = 270,       // "The ECU came back with a configuration other than the one shown (%s parameters differ). Nothing has been written to it."
    stWriteProgramValues = 271,// "Write the program's values"
    stTakeUnitValues = 272,    // "Take the ECU's values"
    stBundleMenu = 273,        // "Save support &bundle..."
    stBundleCaption = 274,     // "Support bundle"
    stBundleContents = 275,    // what the bundle holds
    stAddFiles = 276,          // "Add files..."
    stTranscriptMenu = 277,    // "Record a support &transcript"
    stBundleSaved = 278,       // "The support bundle was saved: %s"
    stBundleFailed = 279,      // "The support bundle could not be saved: %s"
};

// The text of Index in the translator's current language, English when its library lacks it.
QString SupportText(TTranslator* Translator, TSupportText Index);
QString EnglishSupportText(TSupportText Index);
