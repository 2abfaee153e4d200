/*
 * Supplies the user-visible texts of the support features as one lookup by index. SupportText
 * passes AddedText the translator, the index as a plain number and the English wording from
 * EnglishSupportText, which is built on each call whether or not it ends up being used.
 */
#include "SupportTexts.h"

#include "AddedText.h"

// The switch has no default, so a compiler that checks enum switches can point out an index added
// to TSupportText without its English text here.
QString EnglishSupportText(TSupportText Index)
{
    switch (Index) {
    case stPortMenu: return QStringLiteral("&Port...");
    case stPortCaption: return QStringLiteral("Serial port");
    case stAdapter: return QStringLiteral("Adapter");
    case stSerialNumber: return QStringLiteral("Serial number");
    case stStableName: return QStringLiteral("Stable name");
    case stDevice: return QStringLiteral("Device");
    case stAutomaticPort: return QStringLiteral("Automatic: the first USB serial adapter");
    case stOtherDevice: return QStringLiteral("Other device:");
    case stUnitLost: return QStringLiteral("unit lost, waiting for it\u2026");
    case stUnitBack: return QStringLiteral("ECU found again: same configuration");
    case stUnitChanged:
        // The %s stays in the returned text, here as in the two bundle results below; whoever
        // shows it has to put the value in.
        return QStringLiteral("The ECU came back with a configuration other than the one shown (%s parameters "
                              "differ). Nothing has been written to it.");
    case stWriteProgramValues: return QStringLiteral("Write the program's values");
    case stTakeUnitValues: return QStringLiteral("Take the ECU's values");
    case stBundleMenu: return QStringLiteral("Save support &bundle...");
    case stBundleCaption: return QStringLiteral("Support bundle");
    case stBundleContents:
        return QStringLiteral("For the support line: one file with the last ECU backups, the support transcript, "
                              "the program's and libraries' versions, its settings and the serial ports. No "
                              "customer data unless you add files.");
    case stAddFiles: return QStringLiteral("Add files...");
    case stTranscriptMenu: return QStringLiteral("Record a support &transcript");
    case stBundleSaved: return QStringLiteral("The support bundle was saved: %s");
    case stBundleFailed: return QStringLiteral("The support bundle could not be saved: %s");
    }
    // Reached only by a number cast to TSupportText that matches no enumerator; it gives a null
    // string.
    return QString();
}

QString SupportText(TTranslator* Translator, TSupportText Index)
{
    return AddedText(Translator, int(Index), EnglishSupportText(Index));
}
