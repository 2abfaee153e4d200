/*
 * Maps each text index of the workshop records to its English wording and hands that wording to
 * AddedText as the fallback for the translator's language. The form with an argument and the event
 * kind lookup both go through the plain RecordText, so they follow the same language choice.
 */
#include "RecordTexts.h"

#include "AddedText.h"

// Works without a translator. The switch has no default, so a compiler can warn when an enumerator
// has no case; an index outside the enumeration gives a null QString.
QString EnglishRecordText(TRecordText Index)
{
    switch (Index) {
    case rtRecords: return QStringLiteral("Records");
    // The ampersand makes the letter after it, O, the menu's keyboard mnemonic.
    case rtRecordsMenu: return QStringLiteral("Rec&ords...");
    case rtJobSheet: return QStringLiteral("Job sheet");
    case rtPlate: return QStringLiteral("Plate");
    case rtVin: return QStringLiteral("VIN");
    case rtMake: return QStringLiteral("Make");
    case rtModel: return QStringLiteral("Model");
    case rtEngine: return QStringLiteral("Engine");
    case rtKit: return QStringLiteral("Kit");
    case rtOdometer: return QStringLiteral("Odometer (km)");
    case rtCustomer: return QStringLiteral("Customer");
    case rtNotes: return QStringLiteral("Notes");
    case rtKindConnect: return QStringLiteral("Backup on connecting");
    case rtKindSave: return QStringLiteral("Saved to a file");
    case rtKindLoad: return QStringLiteral("Loaded into the ECU");
    case rtOtherParameters: return QStringLiteral("Other parameters");
    case rtChangesSince: return QStringLiteral("Changes since the previous event (%s)");
    case rtNoEarlierEvent: return QStringLiteral("No earlier event of this vehicle");
    case rtBefore: return QStringLiteral("Before");
    case rtValue: return QStringLiteral("Value");
    case rtVehicle: return QStringLiteral("Vehicle");
    case rtWhichVehicle: return QStringLiteral("Which vehicle is connected?");
    case rtSkip: return QStringLiteral("Skip");
    case rtSearch: return QStringLiteral("Search");
    case rtText: return QStringLiteral("Text");
    case rtMakeModel: return QStringLiteral("Make/model");
    case rtFrom: return QStringLiteral("From");
    case rtTo: return QStringLiteral("To");
    case rtExportQor: return QStringLiteral("Export .qor...");
    case rtPrint: return QStringLiteral("Print...");
    case rtWorkshop: return QStringLiteral("Workshop...");
    case rtUnassigned: return QStringLiteral("Unassigned events");
    case rtExportVehicle: return QStringLiteral("Export the vehicle's data...");
    case rtDeleteVehicle: return QStringLiteral("Delete the vehicle...");
    // The placeholder stays in the string returned here; only the RecordText overload with an
    // argument fills it.
    case rtDeleteQuestion: return QStringLiteral("Delete %s and all its records for good?");
    case rtUnreachable: return QStringLiteral("The records cannot be reached: %s");
    case rtAssign: return QStringLiteral("Assign to a vehicle...");
    case rtEvent: return QStringLiteral("Event");
    case rtNewVehicle: return QStringLiteral("New vehicle");
    case rtOk: return QStringLiteral("OK");
    }
    return QString();
}

QString RecordText(TTranslator* Translator, TRecordText Index)
{
    return AddedText(Translator, int(Index), EnglishRecordText(Index));
}

// Only the first "%s" is filled, and the inserted argument is not scanned again, so a "%s" or "%1"
// inside a customer's text stays as typed. A text without the placeholder comes back unchanged.
QString RecordText(TTranslator* Translator, TRecordText Index, const QString& Argument)
{
    QString text = RecordText(Translator, Index);
    const qsizetype at = text.indexOf(QStringLiteral("%s"));
    // In "Delete %s and all its records for good?" the placeholder is found at 7, and its two
    // characters give way to the argument.
    if (at >= 0)
        text.replace(at, 2, Argument);
    return text;
}

// A kind outside the three cases gives a null QString.
QString EventKindText(TTranslator* Translator, TEventKind Kind)
{
    switch (Kind) {
    case TEventKind::Connect: return RecordText(Translator, rtKindConnect);
    case TEventKind::Save: return RecordText(Translator, rtKindSave);
    case TEventKind::Load: return RecordText(Translator, rtKindLoad);
    }
    return QString();
}
