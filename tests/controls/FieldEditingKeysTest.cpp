// The editing keys every text field has, in each of the number fields: select all, copy,
// cut, paste and undo; a paste goes through the character filter as typed text does; Escape
// restores a pending edit and stops there.

#include "ControlsFixture.h"
#include "NumericEdit.h"
#include "QorLabeledEdit.h"
#include "ValueEditEx.h"

#include <QClipboard>
#include <QDialog>
#include <QLineEdit>
#include <functional>

namespace {

// Runs the same tests on several kinds of number field, with a TFieldKind as the test parameter.
// SetUp builds a field through Make, shows the window and gives the field the focus; the Escape
// test builds another one inside a dialog. The factories return a plain QLineEdit pointer, so the
// tests need only what a line edit offers. They all use a step of 0.01, which lets decimals
// through the filters, so a single table of expected texts fits all kinds.
struct TFieldKind
{
    // Used as the last part of the generated test name, so it must be unique and made of letters,
    // digits or underscores.
    const char* Name;
    // The new field belongs to Parent, so callers do not delete it.
    std::function<QLineEdit*(QWidget* Parent)> Make;
};

class FieldEditingKeysTest : public ControlsFixture, public ::testing::WithParamInterface<TFieldKind>
{
public:
    // A parameter in hundredths for the value edit to show.
    static TQorNumber* BoundItem(QObject* Owner) { return Configure(new TQorNumber(Owner), 0, 1000, 0.01, 3); }

protected:
    void SetUp() override
    {
        ControlsFixture::SetUp();
        field = GetParam().Make(window.get());
        field->move(200, 20);
        ShowWindow();
        field->setFocus();
    }
    // The text goes in as key events, so the field's filter sees it; the first accepted character
    // replaces the selected text.
    void TypeFresh(const QString& Text)
    {
        field->selectAll();
        QTest::keyClicks(field, Text);
    }
    QLineEdit* field = nullptr;
};

TEST_P(FieldEditingKeysTest, SelectAllCopyCutAndUndoWorkAsEverywhere)
{
    TypeFresh(QStringLiteral("125"));
    ASSERT_EQ(field->text(), QStringLiteral("125"));
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(field->selectedText(), QStringLiteral("125"));
    // The clipboard outlives a single test, so it is emptied to make sure that the text found next
    // comes from this copy.
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(field, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("125"));
    EXPECT_EQ(field->text(), QStringLiteral("125")); // no control character typed
    // Copying left the text selected, so the cut takes all of it.
    QTest::keyClick(field, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(field->text(), QString());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("125"));
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(field->text(), QStringLiteral("125"));
}

TEST_P(FieldEditingKeysTest, PastedTextIsCheckedLikeTypedText)
{
    // A refused character is dropped and the rest kept, so 1.5.5 loses only its second point and
    // gives 1.55. A line break instead ends the paste.
    const struct { const char* Clipboard; const char* Shown; } cases[] = {
        {"42", "42"},
        {"4a2", "42"},       // a letter is refused as when typed
        {"7\n8", "7"},       // one line only
        {"1.5", "1.5"},
        {"1.5.5", "1.55"},   // one decimal separator
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Clipboard);
        field->selectAll();
        QGuiApplication::clipboard()->setText(QString::fromLatin1(c.Clipboard));
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(field->text(), QString::fromLatin1(c.Shown));
    }
}

TEST_P(FieldEditingKeysTest, EscapeRestoresAPendingEditAndKeepsTheDialogOpen)
{
    QDialog dialog;
    QLineEdit* f = GetParam().Make(&dialog);
    ShowActive(&dialog);
    if (HasFatalFailure())
        return;
    f->setFocus();
    // Read after the focus arrives, because entering a field can reformat its text.
    const QString shown = f->text();
    f->selectAll();
    QTest::keyClicks(f, QStringLiteral("77"));
    QTest::keyClick(f, Qt::Key_Escape);
    EXPECT_EQ(f->text(), shown);
    EXPECT_TRUE(dialog.isVisible());
    // Nothing is pending after the first Escape, so this one passes on to the dialog and closes
    // it.
    QTest::keyClick(f, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    NumberFields, FieldEditingKeysTest,
    ::testing::Values(TFieldKind{"ValueEdit", [](QWidget* p) -> QLineEdit* {
                                     auto* e = new TValueEditEx(p);
                                     // The parameter gets the edit as its owner and not the
                                     // fixture's items, so a field made in the dialog brings its
                                     // own.
                                     e->SetNumber(FieldEditingKeysTest::BoundItem(e));
                                     e->InitData();
                                     return e;
                                 }},
                      TFieldKind{"NumericEdit", [](QWidget* p) -> QLineEdit* {
                                     auto* e = new TNumericEdit(p);
                                     e->SetPrecision(0.01);
                                     return e;
                                 }},
                      TFieldKind{"LabeledEdit", [](QWidget* p) -> QLineEdit* {
                                     auto* e = new TQorLabeledEdit(p);
                                     // The step is essential here: at precision 0 the labelled
                                     // edit refuses decimals, and the 1.5 cases would fail.
                                     e->SetPrecision(0.01);
                                     return e;
                                 }}),
    [](const auto& info) { return std::string(info.param.Name); });

} // namespace
