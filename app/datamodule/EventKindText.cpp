/*
 * Picks the program text for an event kind; a value that matches no case gives an empty string.
 */
#include "EventKindText.h"

#include "ProgramTexts.h"

QString EventKindText(TTranslator* Translator, TEventKind Kind)
{
    switch (Kind) {
    case TEventKind::Connect: return RecordText(Translator, rtKindConnect);
    case TEventKind::Save: return RecordText(Translator, rtKindSave);
    case TEventKind::Load: return RecordText(Translator, rtKindLoad);
    }
    return QString();
}
