/*
 * Adds three actions to menus the window already has and connects them to the port dialog, the
 * transcript switch and the saving of a bundle. Setup also puts the stored transcript setting and
 * port choice into effect and creates the watch for a lost unit. The actions belong to the window
 * and are found again by object name when their texts are set, so no pointers to them are kept.
 */
#include "SupportMenus.h"

#include "FormPort.h"
#include "FormSupportBundle.h"
#include "PortChoice.h"
#include "QorConnection.h"
#include "QorRegistryData.h"
#include "SerialDataModule.h"
#include "SerialPortList.h"
#include "SupportBundle.h"
#include "ProgramTexts.h"
#include "UnitLostWatch.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QStandardPaths>

namespace {

const QString kTranscriptValue = QStringLiteral("SupportTranscript");

// The returned object belongs to Owner. Key name and value list are set before LoadData, which
// takes no arguments and has only those to go by.
TQorRegistryData* Settings(QObject* Owner)
{
    auto* r = new TQorRegistryData(Owner);
    r->SetKeyName(QStringLiteral("software\\qor srl\\ZTD305"));
    r->SetIntegerDataList({kTranscriptValue + QStringLiteral("=0")});
    r->LoadData();
    return r;
}

void ApplyTranscriptSetting(TSerialDataModule* Module, bool On)
{
    // The folder is made first, because a file cannot be created in one that does not exist.
    // Switching off is passed on as an empty path.
    if (On)
        QDir().mkpath(QFileInfo(SupportTranscriptPath()).absolutePath());
    Module->QorConnection()->SetTranscript(On ? SupportTranscriptPath() : QString());
}

void ChoosePort(QMainWindow* Window, TSerialDataModule* Module)
{
    QList<TSerialPortEntry> ports;
    QString error;
    ListSerialPorts(Module->QorConnection()->DllName(), ports, error);
    TFormPort dialog(ports, StoredPortDevice(), Module->Translator(), Window);
    dialog.setObjectName(QStringLiteral("FormPort"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Taken at the next connect: the connected unit keeps its port.
    StorePortDevice(dialog.Choice());
    ApplyPortChoice(Module->QorConnection());
}

// Asks twice, first for the bundle's contents and then for the file; cancelling either ends it
// with nothing gathered or written.
void SaveBundle(QMainWindow* Window, TSerialDataModule* Module)
{
    TTranslator* t = Module->Translator();
    TFormSupportBundle dialog(t, Window);
    dialog.setObjectName(QStringLiteral("FormSupportBundle"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The time down to the second gives bundles saved one after another different suggested names.
    const QString suggested =
        QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
            .filePath(QStringLiteral("corvina-support-%1.tar")
                          .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"))));
    const QString path = QFileDialog::getSaveFileName(Window, SupportText(t, stBundleCaption), suggested,
                                                      QStringLiteral("tar (*.tar)"));
    if (path.isEmpty())
        return;
    TSupportBundle bundle = GatherSupportBundle(*Module);
    // Gathering sees only the module, so the files picked in the dialog are put in afterwards and
    // before writing.
    bundle.AddedFiles = dialog.AddedFiles();
    QString reason;
    if (WriteSupportBundle(path, bundle, &reason))
        QMessageBox::information(Window, SupportText(t, stBundleCaption),
                                 ProgramText(t, stBundleSaved, path));
    else {
        QMessageBox box(QMessageBox::Warning, SupportText(t, stBundleCaption),
                        ProgramText(t, stBundleFailed, path), QMessageBox::Ok, Window);
        box.setInformativeText(reason);
        box.exec();
    }
}

} // namespace

// Without a module, or with either menu missing, nothing is done at all: no entry, no port choice
// applied, no watch. Meant to run once per window, since each call adds a new set of actions.
void AddSupportMenus(QMainWindow* Window, TSerialDataModule* Module)
{
    if (!Module)
        return;
    auto* connection = Window->findChild<QMenu*>(QStringLiteral("MenuComunicazione"));
    auto* help = Window->findChild<QMenu*>(QStringLiteral("MenuAiuto"));
    if (!connection || !help)
        return;
    auto* port = new QAction(Window);
    port->setObjectName(QStringLiteral("ActionPort"));
    connection->addAction(port);
    QObject::connect(port, &QAction::triggered, Window, [Window, Module] { ChoosePort(Window, Module); });

    TQorRegistryData* settings = Settings(Window);
    auto* transcript = new QAction(Window);
    transcript->setObjectName(QStringLiteral("ActionTranscript"));
    transcript->setCheckable(true);
    // Set before toggled is connected, so restoring the stored state does not write the setting
    // back. For the same reason a stored "on" has to be applied explicitly further down.
    transcript->setChecked(settings->GetIntData(kTranscriptValue) != 0);
    // Goes to the top of the menu; in an empty menu value(0) is null and insertAction then
    // appends.
    help->insertAction(help->actions().value(0), transcript);
    // The settings object is captured as a pointer; it stays valid because the window owns it and
    // is also the context of this connection.
    QObject::connect(transcript, &QAction::toggled, Window, [Module, settings](bool On) {
        settings->SetIntData(kTranscriptValue, On ? 1 : 0);
        settings->SaveData();
        ApplyTranscriptSetting(Module, On);
    });
    if (transcript->isChecked())
        ApplyTranscriptSetting(Module, true);

    auto* bundle = new QAction(Window);
    bundle->setObjectName(QStringLiteral("ActionSupportBundle"));
    // The transcript entry is now at position 0, so inserting before position 1 puts the bundle
    // right below it.
    help->insertAction(help->actions().value(1), bundle);
    QObject::connect(bundle, &QAction::triggered, Window, [Window, Module] { SaveBundle(Window, Module); });

    ApplyPortChoice(Module->QorConnection());
    // The actions have had no text up to here. It comes after all three exist, because an action
    // that is not found is skipped.
    UpdateSupportMenuTexts(Window, Module);
    auto* watch = new TUnitLostWatch(Window, *Module);
    watch->setObjectName(QStringLiteral("UnitLostWatch"));
}

// Can be called again after each change of language. A window without these entries is left
// unchanged.
void UpdateSupportMenuTexts(QMainWindow* Window, TSerialDataModule* Module)
{
    TTranslator* t = Module ? Module->Translator() : nullptr;
    const std::pair<const char*, TSupportText> entries[] = {
        {"ActionPort", stPortMenu}, {"ActionTranscript", stTranscriptMenu}, {"ActionSupportBundle", stBundleMenu}};
    for (const auto& [name, text] : entries)
        if (auto* a = Window->findChild<QAction*>(QLatin1String(name)))
            a->setText(SupportText(t, text));
}
