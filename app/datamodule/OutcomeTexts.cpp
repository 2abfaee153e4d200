/*
 * Turns outcome numbers and file faults into text in the translator's language; both fault
 * overloads end in the same switch, so a read fault and a configuration fault of one kind read
 * alike.
 */
#include "OutcomeTexts.h"

#include "ProgramTexts.h"
#include "Translator.h"

QString OutcomeText(TTranslator* Translator, TOutcomeText Index)
{
    return ProgramText(Translator, int(Index));
}

QString OutcomeText(TTranslator* Translator, TOutcomeText Index, const QString& What)
{
    return ProgramText(Translator, int(Index), What);
}

QString FileFaultText(TTranslator* Translator, TConfigFileFault Fault)
{
    switch (Fault) {
    case TConfigFileFault::NotPlainFile: return OutcomeText(Translator, otNotPlainFile);
    case TConfigFileFault::TooLarge: return OutcomeText(Translator, otFileTooLarge);
    case TConfigFileFault::NotConfiguration: return OutcomeText(Translator, otNotConfiguration);
    case TConfigFileFault::NotRead: return OutcomeText(Translator, otFileNotRead);
    // Both leave the switch for the protection text below, which has its own English wording when
    // there is no translator.
    case TConfigFileFault::None:
    case TConfigFileFault::NotDecrypted: break;
    }
    return Translator ? Translator->GetString(tiProtectionError, 0) : QStringLiteral("Protection Error !");
}

QString FileFaultText(TTranslator* Translator, TReadFault Fault)
{
    return FileFaultText(Translator, ConfigFileFault(Fault));
}
