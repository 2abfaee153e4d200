/*
 * Reports how far a load got: Cancelled means the installer stopped it, Failed that the comparison
 * or the load itself did not succeed. RestoreBackup only chooses a file and leaves the rest to
 * LoadComparedConfiguration.
 */
#include "ConfirmedLoad.h"

#include "ProgramTexts.h"
#include "ConfigurationDiff.h"
#include "FormCompare.h"
#include "FormRestore.h"
#include "MessageSink.h"
#include "QorConnection.h"
#include "SerialDataModule.h"
#include "UnitBackup.h"

TLoadOutcome LoadComparedConfiguration(QWidget* Parent, TSerialDataModule& DataModule, const QString& File)
{
    if (DataModule.QorConnection()->IsUnitConnected()) {
        const TConfigurationDiff diff = CompareWithFile(DataModule, File);
        // A file that can't be compared is not loaded either. Without a message sink the outcome
        // alone tells the caller.
        if (!diff.Ok) {
            if (TMessageSink* sink = DataModule.MessageSink())
                sink->ShowError(BackupText(DataModule.Translator(), btCompareFailed), diff.Error, File);
            return TLoadOutcome::Failed;
        }
        TFormCompare dialog(diff, DataModule.Translator(), Parent);
        if (dialog.exec() != QDialog::Accepted)
            return TLoadOutcome::Cancelled;
    }
    return DataModule.LoadConfiguration(File) ? TLoadOutcome::Loaded : TLoadOutcome::Failed;
}

TLoadOutcome RestoreBackup(QWidget* Parent, TSerialDataModule& DataModule)
{
    TFormRestore dialog(DataModule.UnitBackup()->List(), DataModule.Translator(), Parent);
    // Accepting the dialog with no backup selected counts as cancelling.
    if (dialog.exec() != QDialog::Accepted || dialog.SelectedFile().isEmpty())
        return TLoadOutcome::Cancelled;
    return LoadComparedConfiguration(Parent, DataModule, dialog.SelectedFile());
}
