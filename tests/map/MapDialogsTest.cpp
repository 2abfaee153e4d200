// The value dialog's modes and texts, the breakpoint dialog's fields and its order check.
#include "FormModMappa.h"
#include "FormRiferimenti.h"
#include "MapFixture.h"
#include "NumericEdit.h"

#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>

namespace {

// Opens the value dialog on a small map, drives it from a step that runs while it is modal, and
// then reads the map. The selection decides both what the dialog offers at its opening and which
// cells change. Some tests skip the dialog and call ModificaValoriMappa directly, to check limits,
// rounding and unreadable cells alone. A step has to close its dialog, since the call that opened
// it returns only after that.
class MapDialogs : public MapFixture
{
protected:
    // A 3 x 2 map whose element (r, c) is 10 r + c + 10, on a shown grid.
    TQorGrid* ShownGrid()
    {
        ShowWindow();
        // The first row holds 10, 11, 12 and the second 20, 21, 22, which are the starting values
        // of the expected results below.
        map = Map(3, 2, [](int r, int c) { return 10 * r + c + 10; });
        TQorGrid* g = Grid(300, 120, map);
        g->show();
        return g;
    }
    // Null until ShownGrid has run, so a test must call that first.
    TQorMatrix* map = nullptr;
};

struct OpeningCase
{
    const char* name;
    // Left, top, right and bottom in grid cells, headers counted: {2, 1, 2, 1} is the single cell
    // of map element (0, 1).
    TDrawGrid::TGridRect selection;
    double amount;
    int mode;
};

class ValueDialogOpening : public MapDialogs, public ::testing::WithParamInterface<OpeningCase> {};

TEST_P(ValueDialogOpening, OneCellGivesItsValueAbsoluteABlockZeroRelative)
{
    const OpeningCase& k = GetParam();
    TQorGrid* g = ShownGrid();
    // Gives the single selected cell a value the map did not start with, so the dialog must read
    // the present one.
    map->SetData(14, 0, 1);
    // Whatever was chosen the time before.
    g->SetSelection({1, 1, 1, 1});
    WithModal([&] { g->EditValoriMappa(); }, {[](QWidget* d) {
        // Leaves the third mode chosen before cancelling. The second opening must set the mode
        // from the selection and not keep this one.
        static_cast<TFormModMappa*>(d)->SetItemIndex(2);
        static_cast<QDialog*>(d)->reject();
    }});
    g->SetSelection(k.selection);
    // Neither an expected amount nor a mode is -1, so a step that did not run is noticed.
    double amount = -1;
    int mode = -1;
    QString chosen;
    WithModal([&] { g->EditValoriMappa(); }, {[&](QWidget* d) {
        auto* f = static_cast<TFormModMappa*>(d);
        amount = f->EditValore()->GetDouble();
        mode = f->ItemIndex();
        chosen = f->ModeItem(mode)->text();
        f->reject();
    }});
    EXPECT_EQ(amount, k.amount);
    EXPECT_EQ(mode, k.mode);
    EXPECT_EQ(chosen, k.mode == 0 ? QStringLiteral("A&ssoluta") : QStringLiteral("&Relativa"));
}

// Two cells in one row already count as a block and open with zero and the relative mode.
INSTANTIATE_TEST_SUITE_P(Cases, ValueDialogOpening, ::testing::Values(
    OpeningCase{"OneCell", {2, 1, 2, 1}, 14, 0},
    OpeningCase{"Block", {1, 1, 3, 2}, 0, 1},
    OpeningCase{"OneRow", {1, 2, 2, 2}, 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

struct ModifyCase
{
    const char* name;
    int mode;
    double amount;
    // Three values for the first map row, then three for the second. The third of each lies
    // outside the selection and must stay 12 and 22.
    std::vector<double> expected; // the map row by row afterwards
};

class ValueModes : public MapDialogs, public ::testing::WithParamInterface<ModifyCase> {};

TEST_P(ValueModes, ApplyToEveryCellOfTheSelection)
{
    const ModifyCase& k = GetParam();
    TQorGrid* g = ShownGrid();
    g->SetSelection({1, 1, 2, 2}); // columns 0-1 of both rows; column 2 stays
    WithModal([&] { g->EditValoriMappa(); }, {[&](QWidget* d) {
        auto* f = static_cast<TFormModMappa*>(d);
        f->EditValore()->SetDouble(k.amount);
        f->SetItemIndex(k.mode);
        // Clicking OK applies the change and closes the dialog, so the map is read after WithModal
        // returns.
        f->ButtonOK()->click();
    }});
    std::vector<double> now;
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            now.push_back(Value(map, r, c));
    // Compared exactly, without a tolerance, so 12.1 must read back as precisely that double.
    EXPECT_EQ(now, k.expected);
}

// A percentage is added to the value itself: 11 with 10 gives 11 + 1.1 = 12.1, and -100 takes away
// the whole value.
INSTANTIATE_TEST_SUITE_P(Cases, ValueModes, ::testing::Values(
    ModifyCase{"Absolute", 0, 7.5, {7.5, 7.5, 12, 7.5, 7.5, 22}},
    ModifyCase{"RelativeLowers", 1, -2, {8, 9, 12, 18, 19, 22}},
    ModifyCase{"PercentageRaises", 2, 10, {11, 12.1, 12, 22, 23.1, 22}},
    ModifyCase{"MinusHundredPercentIsZero", 2, -100, {0, 0, 12, 0, 0, 22}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MapDialogs, MapInMemoryRelativeLowersEveryCell)
{
    // Each cell written offline leaves the others readable, so every one takes the change.
    TQorGrid* g = ShownGrid();
    g->SetSelection({1, 1, 3, 2});
    // Called without the dialog, with the same selection rules. The change is -2 for all six
    // cells.
    g->ModificaValoriMappa(-2, mmRelative);
    std::vector<double> now;
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            now.push_back(Value(map, r, c));
    EXPECT_EQ(now, (std::vector<double>{8, 9, 10, 18, 19, 20}));
    EXPECT_TRUE(map->DataLoaded());
}

TEST_F(MapDialogs, CancelChangesNothing)
{
    TQorGrid* g = ShownGrid();
    g->SetSelection({1, 1, 3, 2});
    WithModal([&] { g->EditValoriMappa(); }, {[&](QWidget* d) {
        auto* f = static_cast<TFormModMappa*>(d);
        // Amount and mode are both valid, so OK would set the whole selection to 50. The two
        // opposite corners checked afterwards show that Cancel wrote nothing.
        f->EditValore()->SetDouble(50);
        f->SetItemIndex(0);
        f->ButtonAnnulla()->click();
    }});
    EXPECT_EQ(Value(map, 0, 0), 10);
    EXPECT_EQ(Value(map, 1, 2), 22);
}

TEST_F(MapDialogs, WritesGoThroughTheMapsLimitsAndRounding)
{
    TQorGrid* g = ShownGrid();
    // Limits have to be enabled before the maximum and minimum below can have an effect.
    map->SetDisableLimits(false);
    map->SetValueMax(20);
    map->SetValueMin(0);
    map->SetPrecision(0.5);
    g->SetSelection({1, 1, 2, 1});
    // 100 lies above the maximum, so both selected cells become 20.
    g->ModificaValoriMappa(100, mmAbsolute);
    EXPECT_EQ(Value(map, 0, 0), 20);
    // Starts from the clipped 20: 20 - 7.3 = 12.7, whose nearest multiple of 0.5 is 12.5.
    g->ModificaValoriMappa(-7.3, mmRelative); // 12.7 -> 12.5 on the step
    EXPECT_EQ(Value(map, 0, 1), 12.5);
}

TEST_F(MapDialogs, UnreadableCellsAreSkippedByRelativeAndPercentage)
{
    TQorGrid* g = ShownGrid();
    // The reads below fail on purpose, so no error handler is left to be called.
    map->OnError = nullptr;
    map->SetDataLoaded(false); // offline and never read: reads fail
    g->SetSelection({1, 1, 3, 2});
    g->ModificaValoriMappa(5, mmRelative);
    g->ModificaValoriMappa(50, mmPercentage);
    // Read raw, because normal reads fail here. The raw number is the value times 100, so 1000 is
    // the untouched 10; a relative change of 5 would have made it 1500.
    EXPECT_EQ(map->RawValue(0, 0), 1000);
    EXPECT_EQ(map->RawValue(1, 2), 2200);
}

TEST_F(MapDialogs, MsgStringsSetTheTextsAndIgnoreUnknownNames)
{
    TQorGrid* g = ShownGrid();
    // Lines have the form name=text. The last two, an unknown name and a line without an equals
    // sign, must change nothing and raise no error.
    g->SetMsgStrings({QStringLiteral("Caption=Change map values"), QStringLiteral("Mode2=&Relative"),
                      QStringLiteral("Colour=red"), QStringLiteral("no equals sign")});
    QString caption, mode2, mode1, ok;
    WithModal([&] { g->EditValoriMappa(); }, {[&](QWidget* d) {
        auto* f = static_cast<TFormModMappa*>(d);
        caption = f->windowTitle();
        mode1 = f->ModeItem(0)->text();
        mode2 = f->ModeItem(1)->text();
        ok = f->ButtonOK()->text();
        f->reject();
    }});
    EXPECT_EQ(caption, QStringLiteral("Change map values"));
    EXPECT_EQ(mode2, QStringLiteral("&Relative"));
    EXPECT_EQ(mode1, QStringLiteral("A&ssoluta")); // no line: the text stays
    EXPECT_EQ(ok, QStringLiteral("&OK"));
    // Applied again to the dialog that already exists.
    g->SetMsgStrings({QStringLiteral("GroupMode=Mode")});
    // The dialog stays alive between openings, so new texts have to reach it without another
    // opening.
    EXPECT_EQ(g->ModifyDialog()->GroupModalita()->title(), QStringLiteral("Mode"));
}

TEST_F(MapDialogs, ValueDialogKeepsItsLayout)
{
    // Never shown, so the sizes checked are those set by the constructor alone.
    TFormModMappa d(nullptr);
    EXPECT_EQ(d.size(), QSize(250, 149));
    EXPECT_EQ(d.EditValore()->geometry(), QRect(24, 24, 113, 21));
    EXPECT_EQ(d.GroupModalita()->geometry(), QRect(16, 64, 129, 73));
    EXPECT_EQ(d.ButtonOK()->geometry(), QRect(160, 32, 75, 25));
    EXPECT_EQ(d.ButtonAnnulla()->geometry(), QRect(160, 64, 75, 25));
    EXPECT_TRUE(d.ButtonOK()->isDefault());
    EXPECT_EQ(d.LastMode(), 0);
    EXPECT_EQ(d.EditValore()->text(), QStringLiteral("0"));
}

// --- breakpoint dialog ---------------------------------------------------------------------------

class BreakpointDialog : public MapFixture
{
protected:
    // Builds a grid whose column axis carries the given breakpoints, with limits 500 to 8000 and
    // steps of 10. The map gets as many columns as there are breakpoints, and there is no row
    // vector.
    TQorGrid* ShownGrid(const std::vector<double>& Breakpoints_, TRefSortType Sort)
    {
        ShowWindow();
        axis = Breakpoints(Breakpoints_);
        axis->SetDisableLimits(false);
        axis->SetValueMax(8000);
        axis->SetValueMin(500);
        axis->SetPrecision(10);
        TQorGrid* g = Grid(400, 120, Map(int(Breakpoints_.size()), 2), axis, nullptr);
        g->ColReferences()->SetSortType(Sort);
        g->show();
        return g;
    }
    // Reads the breakpoints back from the vector itself, so a test sees what was written and not
    // what the dialog shows.
    std::vector<double> Axis() const
    {
        std::vector<double> v;
        for (int i = 0; i < axis->ArrayDimension(); ++i) {
            double x = 0;
            axis->GetData(&x, unsigned(i));
            v.push_back(x);
        }
        return v;
    }
    TQorVector* axis = nullptr;
};

TEST_F(BreakpointDialog, OneFieldPerBreakpointWithLabelsLimitsAndScrolling)
{
    TQorGrid* g = ShownGrid({1000, 1500, 2000, 2500, 3000, 3500, 4000, 4500, 5000, 5500}, stNone);
    // The argument true picks the column axis, the one that has breakpoints here.
    WithModal([&] { g->EditRiferimentiMappa(true); }, {[&](QWidget* w) {
        auto* d = qobject_cast<TFormRiferimenti*>(w);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Modifica riferimenti"));
        EXPECT_EQ(d->LabelTitolo()->text(), QStringLiteral("Riferimenti"));
        ASSERT_EQ(d->FieldCount(), 10);
        for (int i = 0; i < 10; ++i) {
            // Fields and labels can be found by object name, with an index from 0, while the label
            // text counts from 1.
            auto* e = d->findChild<TNumericEdit*>(QStringLiteral("Edit") + QString::number(i));
            ASSERT_EQ(e, d->Field(i));
            // One column right of the widest label ("Riferimento 10"), never left of the design's.
            EXPECT_EQ(e->geometry(), QRect(d->Field(0)->x(), i * 32 + 12, 60, 21));
            EXPECT_GE(e->x(), 88);
            // Limits and step come from the axis, so a field follows the same rules as the vector
            // it is written to.
            EXPECT_EQ(e->MaxValue(), 8000);
            EXPECT_EQ(e->MinValue(), 500);
            EXPECT_EQ(e->GetPrecision(), 10);
            EXPECT_EQ(e->GetDouble(), 1000 + 500 * i);
            auto* label = d->findChild<QLabel*>(QStringLiteral("Label") + QString::number(i));
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->text(), QStringLiteral("Riferimento ") + QString::number(i + 1));
            EXPECT_GT(e->x(), label->geometry().right());
            EXPECT_EQ(label->y(), i * 32 + 20);
        }
        // The rows are 32 pixels apart: 7 x 32 + 12 = 236.
        EXPECT_EQ(d->Field(7)->y(), 236);
        // The fields are chained for moving between them, and the chain is open at both ends.
        EXPECT_EQ(d->Field(0)->PrevControl(), nullptr);
        EXPECT_EQ(d->Field(0)->NextControl(), d->Field(1));
        EXPECT_EQ(d->Field(9)->NextControl(), nullptr);
        // The last field lies below the box: moving to it scrolls the box.
        QScrollBar* bar = d->BoxRiferimenti()->verticalScrollBar();
        EXPECT_GT(bar->maximum(), 0);
        d->Field(9)->setFocus();
        // Lets pending events run before the scroll position is read.
        QApplication::processEvents();
        EXPECT_GT(bar->value(), 0);
        d->reject();
    }});
}

struct SortCase
{
    const char* name;
    TRefSortType sort;
    std::vector<double> typed;
    bool refused;
    // The index of the first field of the offending pair; it has no meaning when nothing is
    // refused.
    int focus; // field with the focus after a refusal
};

class BreakpointOrder : public BreakpointDialog, public ::testing::WithParamInterface<SortCase> {};

TEST_P(BreakpointOrder, OkChecksTheOrderBeforeWriting)
{
    const SortCase& k = GetParam();
    TQorGrid* g = ShownGrid({1000, 1500, 3000}, k.sort);
    bool messageShown = false;
    QString messageText, messageTitle;
    bool focusOnField = false;
    // The first step works on the breakpoint dialog; a second one, for the message box, is added
    // when a refusal is expected.
    std::vector<std::function<void(QWidget*)>> steps = {[&](QWidget* w) {
        auto* d = static_cast<TFormRiferimenti*>(w);
        for (int i = 0; i < 3; ++i)
            d->Field(i)->SetDouble(k.typed[std::size_t(i)]);
        // On a refusal this click returns only after the message box is closed, so the lines below
        // see the dialog as the refusal left it.
        d->ButtonOk()->click();
        if (k.refused) {
            EXPECT_TRUE(d->isVisible());
            // Asks the dialog for its focus widget, which holds even when its window is not the
            // active one.
            focusOnField = d->focusWidget() == d->Field(k.focus);
            d->reject();
        }
    }};
    if (k.refused)
        steps.push_back([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            ASSERT_NE(box, nullptr);
            messageShown = true;
            messageText = box->text();
            messageTitle = box->windowTitle();
            EXPECT_EQ(box->icon(), QMessageBox::Critical);
            box->accept();
        });
    // The message box opens inside the dialog's OK, while the first step runs.
    WithModal([&] { g->EditRiferimentiMappa(true); }, steps);
    EXPECT_EQ(messageShown, k.refused);
    if (k.refused) {
        EXPECT_EQ(messageText, QStringLiteral("I riferimenti devono essere oridinati!"));
        EXPECT_EQ(messageTitle, QStringLiteral("Modifica riferimenti"));
        EXPECT_TRUE(focusOnField);
        // The check comes before any writing, so a refusal leaves all the breakpoints as they
        // were, including those before the bad pair.
        EXPECT_EQ(Axis(), (std::vector<double>{1000, 1500, 3000}));
    } else {
        EXPECT_EQ(Axis(), k.typed);
    }
}

// The order is strict: 2000 followed by 2000 is refused as ascending, with the focus on field 1.
// Without a sort order the same numbers are written as typed.
INSTANTIATE_TEST_SUITE_P(Cases, BreakpointOrder, ::testing::Values(
    SortCase{"AscentEqualPairRefused", stAscent, {1000, 2000, 2000}, true, 1},
    SortCase{"AscentFirstPairRefused", stAscent, {2500, 2000, 3000}, true, 0},
    SortCase{"AscentInOrder", stAscent, {1000, 2000, 2500}, false, 0},
    SortCase{"DescentRefusesAscending", stDescent, {1000, 2000, 2500}, true, 0},
    SortCase{"DescentInOrder", stDescent, {3000, 2000, 1000}, false, 0},
    SortCase{"NoneWritesAsTyped", stNone, {1000, 2000, 2000}, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BreakpointDialog, CancelWritesNothingAndTextsComeFromTheAxis)
{
    TQorGrid* g = ShownGrid({1000, 1500, 3000}, stAscent);
    g->ColReferences()->SetMsgStrings({QStringLiteral("Caption=Change breakpoints"),
                                       QStringLiteral("RefLabel=Breakpoint")});
    QString caption, label, ok;
    WithModal([&] { g->EditRiferimentiMappa(true); }, {[&](QWidget* w) {
        auto* d = static_cast<TFormRiferimenti*>(w);
        caption = d->windowTitle();
        label = d->findChild<QLabel*>(QStringLiteral("Label2"))->text();
        ok = d->ButtonOk()->text();
        // 700 is within the limits and below 1500, so OK would have accepted it. That the axis
        // keeps 1000 is due to Cancel alone.
        d->Field(0)->SetDouble(700);
        d->ButtonAnnulla()->click();
    }});
    EXPECT_EQ(caption, QStringLiteral("Change breakpoints"));
    EXPECT_EQ(label, QStringLiteral("Breakpoint 3"));
    EXPECT_EQ(ok, QString()); // a name without a line gives the empty text
    EXPECT_EQ(Axis(), (std::vector<double>{1000, 1500, 3000}));
}

} // namespace
