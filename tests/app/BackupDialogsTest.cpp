// The comparison and restore dialogs as real widgets: their rows, texts and buttons.

#include "ProgramTexts.h"
#include "FormCompare.h"
#include "FormRestore.h"
#include "FormRestoreModel.h"
#include "BackupName.h"
#include "ConfigFile.h"
#include "AddedText.h"
#include "LibraryLoader.h"
#include "Translator.h"

#include <QApplication>
#include <QPushButton>
#include <QLabel>
#include <QApplication>
#include <QFile>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A comparison with three differences. Each row holds the key, the name shown, the two values and
// the unit; CHECKUP has no unit, and its name is the key itself.
TConfigurationDiff ThreeRows()
{
    TConfigurationDiff d;
    d.Ok = true;
    d.Rows = {{QStringLiteral("TEMPO_SOVRAPPOSIZIONE"), QStringLiteral("Duration of fuel overlap"), QStringLiteral("0.4"),
               QStringLiteral("0.8"), QStringLiteral("s")},
              {QStringLiteral("CHECKUP"), QStringLiteral("CHECKUP"), QStringLiteral("0"), QStringLiteral("7"), QString()},
              {QStringLiteral("TPS_PER_AFFONDATA"), QStringLiteral("Full throttle TPS"), QStringLiteral("2.8"),
               QStringLiteral("3.1"), QStringLiteral("V")}};
    return d;
}

// A backup that exists in name only: no file is written under /b/, so a dialog that tries to read
// its values finds nothing.
TBackupName Named(const QString& Unit, const QDateTime& Stamp)
{
    TBackupName b;
    b.SetStamp(Stamp);
    b.Unit = Unit;
    b.FileName = QStringLiteral("/b/") + BackupFileName(Stamp, Unit);
    return b;
}

} // namespace

// Each button gets a dialog of its own, because a click closes the dialog and fixes its result.
TEST(FormCompareTest, RowsInOrderAndTheButtonsDecide)
{
    for (const bool confirm : {true, false}) {
        TFormCompare dialog(ThreeRows(), nullptr);
        EXPECT_EQ(dialog.objectName(), QStringLiteral("FormCompare"));
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Compare with the ECU"));
        ASSERT_EQ(dialog.RowCount(), 3);
        // The key TEMPO_SOVRAPPOSIZIONE is not shown: column 0 starts with the readable name,
        // followed by the two values and the unit.
        EXPECT_EQ(dialog.Cell(0, 0), QStringLiteral("Duration of fuel overlap"));
        EXPECT_EQ(dialog.Cell(0, 1), QStringLiteral("0.4"));
        EXPECT_EQ(dialog.Cell(0, 2), QStringLiteral("0.8"));
        EXPECT_EQ(dialog.Cell(0, 3), QStringLiteral("s"));
        EXPECT_EQ(dialog.Cell(2, 0), QStringLiteral("Full throttle TPS"));
        EXPECT_EQ(dialog.SummaryText(), QStringLiteral("3 parameters differ"));
        // The buttons are found by object name, so renaming them in the dialog breaks this test
        // even if they look the same.
        auto* load = dialog.findChild<QPushButton*>(QStringLiteral("ButtonLoad"));
        auto* cancel = dialog.findChild<QPushButton*>(QStringLiteral("ButtonCancel"));
        ASSERT_TRUE(load && cancel);
        // The accessible name carries no "&", unlike the button's text.
        EXPECT_EQ(load->accessibleName(), QStringLiteral("Load into the ECU"));
        EXPECT_EQ(cancel->accessibleName(), QStringLiteral("Cancel"));
        dialog.show();
        // The click is handled before mouseClick returns, so the result can be read straight away.
        QTest::mouseClick(confirm ? load : cancel, Qt::LeftButton);
        EXPECT_EQ(dialog.result(), confirm ? QDialog::Accepted : QDialog::Rejected);
    }
}

// With the keyboard: Tab leaves the table for the buttons, Alt+L loads, Enter from the table
// is Cancel (the default, as loading changes the unit).
TEST(FormCompareTest, TabLeavesTheTableAltLLoadsEnterCancels)
{
    // The first round loads with Alt+L, the second cancels with Enter.
    for (const bool confirm : {true, false}) {
        TFormCompare dialog(ThreeRows(), nullptr);
        dialog.show();
        // QApplication::focusWidget() gives a widget only while one of the program's windows is
        // active, so the test waits for that before it sends keys.
        QApplication::setActiveWindow(&dialog);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        auto* table = dialog.findChild<QTableWidget*>(QStringLiteral("TableDifferences"));
        auto* load = dialog.findChild<QPushButton*>(QStringLiteral("ButtonLoad"));
        table->setFocus();
        // By default a Qt table uses Tab to move between its cells, so this fails if the dialog
        // stops turning that off.
        QTest::keyClick(table, Qt::Key_Tab);
        EXPECT_NE(QApplication::focusWidget(), table);
        EXPECT_EQ(load->text(), QStringLiteral("&Load into the ECU"));
        if (confirm) {
            // Sent to whatever has the focus now, as the shortcut belongs to the whole window.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_L, Qt::AltModifier);
        } else {
            // Back to the table, because Enter has to be tried from there: on a focused button it
            // could press that button instead of the default one.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
            ASSERT_EQ(QApplication::focusWidget(), table);
            // If Load were the default, Enter in the table would write to the unit.
            EXPECT_FALSE(load->isDefault());
            QTest::keyClick(table, Qt::Key_Return);
        }
        // The mnemonic clicks after the button's short press animation.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }, 1000));
        EXPECT_EQ(dialog.result(), confirm ? QDialog::Accepted : QDialog::Rejected) << confirm;
    }
}

TEST(FormCompareTest, NoDifferencesSaysSo)
{
    // Ok with no rows means that the comparison worked and found nothing, which differs from a
    // failed one.
    TConfigurationDiff none;
    none.Ok = true;
    TFormCompare dialog(none, nullptr);
    EXPECT_EQ(dialog.RowCount(), 0);
    EXPECT_EQ(dialog.SummaryText(), QStringLiteral("No differences"));
    // isVisibleTo tells whether the table would show once the dialog does, so it can be asked
    // before show().
    EXPECT_FALSE(dialog.findChild<QTableWidget*>(QStringLiteral("TableDifferences"))->isVisibleTo(&dialog));
    // Escape is Cancel.
    dialog.show();
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST(FormRestoreTest, BackupsNewestFirstAndTheChosenFile)
{
    // An afternoon hour and single-digit minutes and seconds: the expected time 15:04:05 checks
    // the 24-hour form and the leading zeros.
    const QDateTime t(QDate(2026, 12, 18), QTime(15, 4, 5));
    // Given oldest first: the dialog puts the newest on top.
    const QList<TBackupName> given = {Named(QStringLiteral("00-24-19-01-00-00"), t.addDays(-3)),
                                      Named(QStringLiteral("00-24-19-00-00-00"), t)};
    // The order expected in the dialog: given[1] carries t, given[0] is three days older.
    const QList<TBackupName> backups = {given[1], given[0]};
    TFormRestore dialog(given, nullptr);
    EXPECT_EQ(dialog.objectName(), QStringLiteral("FormRestore"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Restore backup"));
    ASSERT_EQ(dialog.RowCount(), 2);
    // The unit given last comes out on top, which shows that the rows are sorted by their stamps
    // and not kept as given.
    EXPECT_EQ(dialog.Cell(0, TFormRestoreModel::cIdentification), QStringLiteral("00-24-19-00-00-00"));
    EXPECT_EQ(dialog.Cell(1, TFormRestoreModel::cIdentification), QStringLiteral("00-24-19-01-00-00"));
    EXPECT_EQ(dialog.Cell(0, TFormRestoreModel::cDate), QStringLiteral("18/12/2026"));
    EXPECT_EQ(dialog.Cell(0, TFormRestoreModel::cTime), QStringLiteral("15:04:05"));
    // Files that cannot be read show no values.
    EXPECT_EQ(dialog.Cell(0, TFormRestoreModel::cIgnition), QStringLiteral("?"));
    // The newest is chosen at first; another row can be.
    EXPECT_EQ(dialog.SelectedFile(), backups[0].FileName);
    // Selecting through the view, as a user would, checks that SelectedFile follows the table's
    // selection.
    auto* table = dialog.findChild<QTableView*>(QStringLiteral("TableBackups"));
    ASSERT_NE(table, nullptr);
    table->selectRow(1);
    EXPECT_EQ(dialog.SelectedFile(), backups[1].FileName);
    dialog.show();
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("ButtonRestore")), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Still meaningful after the click has closed the dialog, since isVisibleTo does not depend on
    // the dialog being shown.
    EXPECT_FALSE(dialog.findChild<QLabel*>(QStringLiteral("LabelNoBackups"))->isVisibleTo(&dialog));
    auto* shared = dialog.findChild<QLabel*>(QStringLiteral("LabelSharedIdentification"));
    ASSERT_NE(shared, nullptr);
    // The note on shared identifications appears although the two units here differ, so it does
    // not depend on finding equal ones.
    EXPECT_TRUE(shared->isVisibleTo(&dialog));
    // Without a translator the dialog uses the English texts compiled in.
    EXPECT_EQ(shared->text(), EnglishBackupText(btSharedIdentification));
}

// Every unit of the model has one identification: the rows tell cars apart by the key values
// in each backup, read only for the rows shown.
TEST(FormRestoreTest, KeyValuesOfTheShownRowsTellTheCarsApart)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDateTime t(QDate(2026, 12, 18), QTime(15, 4, 5));
    // Writes a real backup file with the two values that the rows show and returns its entry. The
    // file is closed when the function returns, before the dialog reads it.
    const auto write = [&](const QDateTime& Stamp, const char* Ignition, const char* Rpm) {
        const QString path = dir.filePath(BackupFileName(Stamp, QStringLiteral("00-24-19-00-00-00")));
        TKeyBlock block;
        block.fill(3);
        QFile f(path);
        // Not ASSERT_TRUE, which needs a function returning void; this one returns the backup.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(BuildConfigContainer(block, QByteArray("[CONFIGURAZIONE]\r\nTIPO ACCENSIONE=") + Ignition
                                                + "\r\nRIFERIMENTO GIRI CAMBIO=" + Rpm + "\r\n"));
        TBackupName b;
        b.SetStamp(Stamp);
        // The same identification for each backup, so only the values read from the files tell
        // them apart.
        b.Unit = QStringLiteral("00-24-19-00-00-00");
        b.FileName = path;
        return b;
    };
    // The two backups checked below are the newest, one minute apart. The other 500 lie a day or
    // more before t, one second apart so that each has its own file name, and fill the list to
    // 502.
    QList<TBackupName> backups = {write(t, "2", "2500"), write(t.addSecs(-60), "0", "1800")};
    for (int k = 0; k < 500; ++k)
        backups << write(t.addDays(-1).addSecs(-k), "3", "2000");

    TTranslator translator;
    translator.SetDllName(ProgramFolder() + QStringLiteral("/Dizionario\\QorLanguages.dll"));
    ASSERT_TRUE(translator.LoadLanguageLibrary());
    // Language 1 is English, which the changeover header below expects.
    translator.SetLinguaCorrente(1);
    TFormRestore dialog(backups, &translator);
    // A fixed size limits how many rows fit on the screen, and the limit on files read depends on
    // that.
    dialog.resize(640, 400);
    dialog.show();
    // Reading is tied to the rows shown, so the window must really be on screen before the count
    // means anything.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QApplication::processEvents();
    const TFormRestoreModel* model = dialog.Model();
    // Above zero proves that reading has begun; otherwise the upper limit would pass with nothing
    // read.
    EXPECT_GT(model->SummariesRead(), 0);
    EXPECT_LT(model->SummariesRead(), 100); // the rows on screen, not the 502
    // The stored ignition value picks the text: 2 gives string 30 and 0 gives string 28. The text
    // comes from the library, so a new wording there does not break the test.
    EXPECT_EQ(dialog.Cell(0, TFormRestoreModel::cIgnition), translator.GetString(30, 0)); // "6 cylinder"
    EXPECT_EQ(dialog.Cell(0, TFormRestoreModel::cChangeoverRpm), QStringLiteral("2500"));
    EXPECT_EQ(dialog.Cell(1, TFormRestoreModel::cIgnition), translator.GetString(28, 0)); // "4 cylinder"
    EXPECT_EQ(dialog.Cell(1, TFormRestoreModel::cChangeoverRpm), QStringLiteral("1800"));
    EXPECT_EQ(model->headerData(TFormRestoreModel::cChangeoverRpm, Qt::Horizontal).toString(),
              QStringLiteral("Changeover rpm"));
    // Language 0 is Italian. The first 13 characters are enough to tell the translated note from
    // the English one.
    translator.SetLinguaCorrente(0);
    EXPECT_EQ(BackupText(&translator, btSharedIdentification).left(13), QStringLiteral("Tutte le cent"));
}

// With the keyboard: Enter restores the chosen backup (a comparison follows before anything
// reaches the unit), Alt+R too, and Tab leaves the table.
TEST(FormRestoreTest, EnterOrAltRRestoresAndTabLeavesTheTable)
{
    // One backup is enough: it is chosen from the start, so neither way needs a selection.
    const QDateTime t(QDate(2026, 12, 18), QTime(15, 4, 5));
    // No modifier stands for the round with Enter, Alt for the round with Alt+R.
    for (const Qt::KeyboardModifiers mods : {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::AltModifier)}) {
        TFormRestore dialog({Named(QStringLiteral("00-24-19-00-00-00"), t)}, nullptr);
        dialog.show();
        // As in the comparison dialog, the focus checks need an active window.
        QApplication::setActiveWindow(&dialog);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        auto* table = dialog.findChild<QTableView*>(QStringLiteral("TableBackups"));
        auto* restore = dialog.findChild<QPushButton*>(QStringLiteral("ButtonRestore"));
        EXPECT_EQ(restore->text(), QStringLiteral("&Restore"));
        EXPECT_EQ(restore->accessibleName(), QStringLiteral("Restore"));
        // The opposite of the comparison dialog, where Enter cancels. Restoring only leads on to
        // that comparison, so it may be the default.
        EXPECT_TRUE(restore->isDefault());
        table->setFocus();
        if (mods == Qt::AltModifier) {
            // Only the Alt+R round leaves the table. The other presses Enter inside it, to show
            // that the key reaches the default button from there.
            QTest::keyClick(table, Qt::Key_Tab);
            EXPECT_NE(QApplication::focusWidget(), table);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_R, Qt::AltModifier);
        } else {
            QTest::keyClick(table, Qt::Key_Return);
        }
        // The mnemonic clicks after the button's short press animation.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }, 1000));
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
}

// The date column as the chosen language writes a day, whatever the system's language.
TEST(FormRestoreTest, TheDateColumnFollowsTheInstallersLanguage)
{
    TTranslator translator;
    translator.SetDllName(ProgramFolder() + QStringLiteral("/Dizionario\\QorLanguages.dll"));
    ASSERT_TRUE(translator.LoadLanguageLibrary());
    // Day 5 and month 3 differ, so a swapped order would show, and both have one digit, so a
    // missing or added zero shows too.
    const QList<TBackupName> backups{Named(QStringLiteral("00-24-19-00-00-00"), QDateTime(QDate(2026, 3, 5), QTime(9, 7, 30)))};
    struct TCase { int Language; QString Date; };
    // Languages 0 and 1 pad day and month to two digits; language 2, Spanish, does not. The time
    // is padded in all three.
    for (const TCase& c : {TCase{0, "05/03/2026"}, TCase{1, "05/03/2026"}, TCase{2, "5/3/2026"}}) {
        // Set before the dialog is built, so each round checks a new dialog in its language.
        translator.SetLinguaCorrente(c.Language);
        TFormRestore dialog(backups, &translator);
        EXPECT_EQ(dialog.Cell(0, TFormRestoreModel::cDate), c.Date) << c.Language;
        EXPECT_EQ(dialog.Cell(0, TFormRestoreModel::cTime), QStringLiteral("09:07:30"));
    }
}

// An empty list leaves a dialog that opens but offers nothing: no file is chosen, Restore is
// disabled and a label says why.
TEST(FormRestoreTest, NoBackupsNothingToRestore)
{
    TFormRestore dialog({}, nullptr);
    EXPECT_EQ(dialog.RowCount(), 0);
    // A caller can therefore take an empty text to mean that no backup is chosen.
    EXPECT_TRUE(dialog.SelectedFile().isEmpty());
    EXPECT_FALSE(dialog.findChild<QPushButton*>(QStringLiteral("ButtonRestore"))->isEnabled());
    auto* label = dialog.findChild<QLabel*>(QStringLiteral("LabelNoBackups"));
    // The counterpart of the test with two backups, where the same label is hidden.
    EXPECT_TRUE(label->isVisibleTo(&dialog));
    EXPECT_EQ(label->text(), QStringLiteral("No backups"));
}

// The dialogs' texts come from the language library; a library made before them (145 texts
// per language) leaves them in English and every older text in its language.
TEST(BackupTextsTest, TheCurrentLibraryTranslatesALibraryOf145FallsBackToEnglish)
{
    TTranslator current;
    current.SetDllName(ProgramFolder() + QStringLiteral("/Dizionario\\QorLanguages.dll"));
    ASSERT_TRUE(current.LoadLanguageLibrary());
    // A lower limit and not an exact count, so adding texts to the library does not break this
    // test.
    EXPECT_GE(current.MaxStrings(), 170);
    current.SetLinguaCorrente(0);
    EXPECT_EQ(BackupText(&current, btNoDifferences), QStringLiteral("Nessuna differenza"));
    current.SetLinguaCorrente(2);
    EXPECT_EQ(BackupText(&current, btCancel), QStringLiteral("Cancelar"));
    // The translator has to reach the dialog itself: the title and the summary with its count are
    // both checked in Spanish.
    TFormCompare spanish(ThreeRows(), &current);
    EXPECT_EQ(spanish.windowTitle(), QStringLiteral("Comparación con la central"));
    EXPECT_EQ(spanish.SummaryText(), QStringLiteral("3 parámetros distintos"));

    TTranslator old;
    old.SetDllName(QStringLiteral(APP_TEST_LANGUAGES_145));
    ASSERT_TRUE(old.LoadLanguageLibrary());
    // Makes sure that the old library really is the short one; with a longer one the fallback
    // below would not be tested.
    EXPECT_EQ(old.MaxStrings(), 145);
    old.SetLinguaCorrente(0);
    // An old text still comes in Italian, so the English below is a fallback for single texts and
    // not for the whole library.
    EXPECT_EQ(old.GetString(3, 0), QStringLiteral("MENU' PRINCIPALE"));
    // The values of TBackupText are also the string numbers in the library, so their order
    // matters. This range must lie past the 145 texts of the old library.
    for (int i = btBackupFailed; i <= btCompareFailed; ++i)
        EXPECT_EQ(BackupText(&old, TBackupText(i)), EnglishBackupText(TBackupText(i))) << i;
    // The same fallback seen in a dialog: the title is English although the language is Italian.
    // No backups are needed for that.
    TFormRestore italian({}, &old);
    EXPECT_EQ(italian.windowTitle(), QStringLiteral("Restore backup"));

    // Without any library the English text shows too.
    TTranslator none;
    // The caller passes the English text along, and it comes back unchanged.
    EXPECT_EQ(AddedText(&none, 151, QStringLiteral("No differences")), QStringLiteral("No differences"));
}

// The English texts compiled in are those of the language library.
TEST(BackupTextsTest, CompiledInEnglishMatchesTheLibrary)
{
    // Each backup text exists twice, in the code and in the library. A change to one without the
    // other fails here, with the number of the text.
    TTranslator t;
    t.SetDllName(ProgramFolder() + QStringLiteral("/Dizionario\\QorLanguages.dll"));
    ASSERT_TRUE(t.LoadLanguageLibrary());
    t.SetLinguaCorrente(1);
    for (int i = btBackupFailed; i <= btCompareFailed; ++i)
        EXPECT_EQ(t.GetString(i, 0), EnglishBackupText(TBackupText(i))) << i;
    // A second range of string numbers, apart from the one above. A text added past its end is
    // covered only once BACKUP_TEXTS_ADDED_LAST is raised.
    for (int i = BACKUP_TEXTS_ADDED_FIRST; i <= BACKUP_TEXTS_ADDED_LAST; ++i)
        EXPECT_EQ(t.GetString(i, 0), EnglishBackupText(TBackupText(i))) << i;
    // Translated in the other two languages.
    for (const int language : {0, 2}) {
        // One translator serves all the languages: switching takes effect on the next GetString,
        // without loading the library again.
        t.SetLinguaCorrente(language);
        for (int i = BACKUP_TEXTS_ADDED_FIRST; i <= BACKUP_TEXTS_ADDED_LAST; ++i) {
            // An empty entry would also differ from the English text, so it needs a check of its
            // own.
            EXPECT_FALSE(t.GetString(i, 0).isEmpty()) << language << " " << i;
            // Finds texts left untranslated. It also means that a new text spelled the same in
            // English and in Italian or Spanish fails here.
            EXPECT_NE(t.GetString(i, 0), EnglishBackupText(TBackupText(i))) << language << " " << i;
        }
    }
}
