#include "OutcomeTexts.h"

#include "AddedText.h"
#include "Translator.h"

QString EnglishOutcomeText(TOutcomeText Index)
{
    switch (Index) {
    case otFileNotWritten: return QStringLiteral("The file could not be written.");
    case otNotPlainFile: return QStringLiteral("This is not an ordinary file.");
    case otFileTooLarge: return QStringLiteral("The file is too large to be a configuration file.");
    case otNotConfiguration: return QStringLiteral("This is not a configuration file.");
    case otFileNotRead: return QStringLiteral("The file could not be read.");
    case otNoDevice: return QStringLiteral("The device %s does not exist.");
    case otNotSerialDevice: return QStringLiteral("The device %s is not a serial port.");
    case otNoAnswer: return QStringLiteral("The ECU on %s does not answer: check the cable and that the ECU is powered.");
    case otBadAnswer: return QStringLiteral("The ECU on %s answers with damaged data.");
    case otNoIdentification: return QStringLiteral("The ECU on %s answers, but not to the identification request.");
    case otEraseDone: return QStringLiteral("The ECU memory has been erased: the ECU holds its factory values.");
    case otEraseFailed: return QStringLiteral("The ECU memory could not be erased.");
    case otEraseUnread: return QStringLiteral("The ECU memory has been erased, but the following parameters could not be read:");
    case otWriteUnknown: return QStringLiteral("The ECU did not confirm the new value and could not be read: the value of %s is not known.");
    case otSaveUnknown: return QStringLiteral("Nothing was saved: the values of the following parameters are not known (the ECU could not be read):");
    case otLostDuringLoad: return QStringLiteral("The ECU was lost during the load. Parameters that did not reach it: %s");
    case otNotWritten: return QStringLiteral("Parameters that did not reach the ECU: %s");
    case otContradiction: return QStringLiteral("The file contradicts itself: these values describe the same setting differently:");
    }
    return QString();
}

QString OutcomeText(TTranslator* Translator, TOutcomeText Index)
{
    return AddedText(Translator, int(Index), EnglishOutcomeText(Index));
}

QString OutcomeText(TTranslator* Translator, TOutcomeText Index, const QString& What)
{
    QString text = OutcomeText(Translator, Index);
    const qsizetype at = text.indexOf(QStringLiteral("%s"));
    if (at >= 0)
        text.replace(at, 2, What);
    return text;
}

QString FileFaultText(TTranslator* Translator, TConfigFileFault Fault)
{
    switch (Fault) {
    case TConfigFileFault::NotPlainFile: return OutcomeText(Translator, otNotPlainFile);
    case TConfigFileFault::TooLarge: return OutcomeText(Translator, otFileTooLarge);
    case TConfigFileFault::NotConfiguration: return OutcomeText(Translator, otNotConfiguration);
    case TConfigFileFault::NotRead: return OutcomeText(Translator, otFileNotRead);
    case TConfigFileFault::None:
    case TConfigFileFault::NotDecrypted: break;
    }
    constexpr int kProtectionError = 98;
    return Translator ? Translator->GetString(kProtectionError, 0) : QStringLiteral("Protection Error !");
}

QString FileFaultText(TTranslator* Translator, TReadFault Fault)
{
    switch (Fault) {
    case TReadFault::NotRegular: return FileFaultText(Translator, TConfigFileFault::NotPlainFile);
    case TReadFault::TooLarge: return FileFaultText(Translator, TConfigFileFault::TooLarge);
    case TReadFault::None:
    case TReadFault::CannotRead: break;
    }
    return FileFaultText(Translator, TConfigFileFault::NotRead);
}
