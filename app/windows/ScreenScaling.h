#pragma once
// The windows and their dialogs are designed for a screen of 800 x 600 pixels and rescaled on
// other screens by the smaller of width / 800 and height / 600, so that what fills the design
// screen fits on a wide screen too: positions, sizes and fonts of their controls, and the
// distance of each caption label from its control.

#include <QSize>

#include <functional>

class QWidget;

constexpr int kDesignScreenWidth = 800;
constexpr int kDesignScreenHeight = 600;

// The ratio Numerator / Denominator from the design screen to a screen.
struct TScreenScale
{
    int Numerator = 1;
    int Denominator = 1;
    // V scaled by the ratio, rounded (MulDiv).
    int operator()(int V) const;
    // V scaled by the ratio, cut toward zero.
    int Cut(int V) const { return int(static_cast<long long>(V) * Numerator / Denominator); }
};

// The size of the screen Window is on (the primary screen when it has none yet; the design
// width when there is no screen at all).
QSize ScreenSize(const QWidget* Window = nullptr);
int ScreenWidth(const QWidget* Window = nullptr);
// The design screen's ratio to the screen Window is on.
TScreenScale ScreenScale(const QWidget* Window = nullptr);
TScreenScale ScreenScaleFor(const QSize& Screen);

// Number * Numerator / Denominator rounded to the nearest integer, halves away from zero, as
// the window scaling needs it; -1 for a zero denominator.
int MulDiv(int Number, int Numerator, int Denominator);

// Rescales Root and every control below it by Numerator / Denominator: Root's size, the
// geometry of each control no layout places, the fixed, minimum and maximum sizes, and every
// font size set on a control (rounded, MulDiv), inherited fonts following their parent's.
// A caption label's distance from its control is scaled in integer arithmetic (cut toward
// zero). Nothing happens for a ratio of 1 or one that is not positive.
void ScaleWidgets(QWidget* Root, int Numerator, int Denominator);

// Rescales Root from the design screen to ScreenOf's screen (Root's own when ScreenOf is
// null); returns the ratio used.
TScreenScale ScaleToScreen(QWidget* Root, const QWidget* ScreenOf = nullptr);

// Sizes a window that its layouts arrange to Design, or smaller where the room of its screen
// (less a title bar and borders) is smaller, and centres it there.
void FitOnScreen(QWidget* Window, const QSize& Design);

// Gives Control its parent's font, then a font one pixel smaller at a time (down to three
// quarters of it) while Needed(), measured in the control's font, is wider than Room.
void ShrinkFontToFit(QWidget* Control, int Room, const std::function<int()>& Needed);
