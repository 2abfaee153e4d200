/*
 * Gives a message of the tool its text, handing AddedText the translator, the index and the
 * English wording from a switch.
 */
#include "CliTexts.h"

#include "AddedText.h"

namespace {

QString EnglishCliText(TCliText Index)
{
    switch (Index) {
    case clNotFound: return QStringLiteral("%s: not found");
    case clStandardInput: return QStringLiteral("(standard input)");
    }
    return QString();
}

} // namespace

QString CliText(TTranslator* Translator, TCliText Index)
{
    return AddedText(Translator, int(Index), EnglishCliText(Index));
}
