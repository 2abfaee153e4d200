/*
 * Compares two configurations, each taken from a catalogue's current parameters or from a
 * configuration file, and lists the parameters that differ as rows of display text. A file is
 * first decrypted and parsed into a parameter set; from there the comparisons end in
 * CompareParameterSets, the one place here that marks a result as Ok. The catalogue passed in
 * supplies captions, value texts and error messages, even when only files are compared. A failed
 * read returns the error without rows.
 */
#include "ConfigurationDiff.h"

#include "ConfigFile.h"
#include "ParameterCaptions.h"
#include "SerialDataModule.h"
#include "Translator.h"

#include <QDir>

namespace {

QString Message(TSerialDataModule& Texts, int Caption, const QString& Text, const QString& Details)
{
    QString m = Texts.Translator()->GetString(Caption, 0) + QStringLiteral(": ") + Text;
    if (!Details.isEmpty())
        m += QLatin1Char('\n') + Details;
    return m;
}

} // namespace

bool ReadFileParameters(TSerialDataModule& Catalogue, const QString& File, TParameterSet& Set, QString& Error)
{
    // Checked first because the messages below go through the catalogue's translator.
    if (!Catalogue.IsValid()) {
        Error = Catalogue.Error();
        return false;
    }
    QByteArray text;
    QString reason;
    if (!DecryptConfigText(File, text, &reason)) {
        Error = Message(Catalogue, tiFileError, Catalogue.Translator()->GetString(tiProtectionError, 0),
                        QDir::toNativeSeparators(File) + QStringLiteral(": ") + reason);
        return false;
    }
    QStringList refused, details;
    if (!Catalogue.FileParameters(text, Set, refused, details)) {
        Error = Message(Catalogue, tiFileError, QStringLiteral("It's impossible to read ") + refused.join(QStringLiteral(", ")),
                        QDir::toNativeSeparators(File) + QLatin1Char('\n') + details.join(QLatin1Char('\n')));
        return false;
    }
    return true;
}

TConfigurationDiff CompareParameterSets(TSerialDataModule& Catalogue, const TParameterSet& First,
                                        const TParameterSet& Second)
{
    TConfigurationDiff diff;
    diff.Ok = true;
    for (const QString& name : First.Differences(Second)) {
        // Relies on Differences naming only parameters that both sets hold, since both results are
        // dereferenced.
        const TParameter* a = First.Find(name);
        const TParameter* b = Second.Find(name);
        TDiffRow row;
        row.Name = name;
        row.Caption = ParameterCaption(Catalogue.Translator(), name);
        // The bits each configuration leaves in the unit, as the setting reads them.
        row.First = Catalogue.UserValueText(First, name, a->ByAddress ? First.ByteAfterLoad(a->Address) : a->Raw);
        row.Second = Catalogue.UserValueText(Second, name, b->ByAddress ? Second.ByteAfterLoad(b->Address) : b->Raw);
        // Bits that differ where the values look the same (a value between two of the unit's
        // steps): the raw bits tell them apart.
        if (row.First == row.Second) {
            // For example, bytes 0x35 and 0x36 under mask 0x0F append (5) and (6). A parameter
            // without an address has no byte to look up, so its own bits are shown.
            row.First += QStringLiteral(" (%1)").arg(a->ByAddress ? First.ByteAfterLoad(a->Address) & a->Mask : a->Bits());
            row.Second += QStringLiteral(" (%1)").arg(b->ByAddress ? Second.ByteAfterLoad(b->Address) & b->Mask : b->Bits());
        }
        row.Unit = a->MeasureUnit;
        diff.Rows << row;
    }
    return diff;
}

TConfigurationDiff CompareWithFile(TSerialDataModule& Unit, const QString& File)
{
    TConfigurationDiff diff;
    TParameterSet file;
    if (!ReadFileParameters(Unit, File, file, diff.Error))
        return diff;
    // The unit is First and the file Second, so a row reads as the unit's value, then the file's.
    return CompareParameterSets(Unit, Unit.Parameters(), file);
}

TConfigurationDiff CompareFiles(TSerialDataModule& Texts, const QString& First, const QString& Second)
{
    TConfigurationDiff diff;
    TParameterSet first, second;
    // Stops at the first file that fails: Error then speaks of that one, and the second is not
    // read.
    if (!ReadFileParameters(Texts, First, first, diff.Error) || !ReadFileParameters(Texts, Second, second, diff.Error))
        return diff;
    return CompareParameterSets(Texts, first, second);
}

TConfigurationDiff CompareConfigurations(TSerialDataModule& First, TSerialDataModule& Second)
{
    return CompareParameterSets(First, First.Parameters(), Second.Parameters());
}
