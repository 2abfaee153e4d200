#pragma once
// The limit hint: a small label beside whichever value edit has the focus, reading
// "(" ValueMin ";" ValueMax " " MeasureUnit ")", e.g. "(1000;3000 RPM)"; hidden on leaving.

#include <QLabel>

class TQorSerialData;
class TValueEditEx;

// The hint's text for a parameter: "(0;1 s)", or "(0;0)" for one without limits or unit.
QString LimitHintText(const TQorSerialData* Item);
// The hint's look: white bold Arial 13 px on dark blue (the colour value 10158080), sunken.
void StyleLimitHint(QLabel* Hint);
// Moves Hint into Edit's parent, beside Edit (15 px to its right, centred on it), with the
// limits of Edit's parameter, and shows it.
void ShowLimitHint(QLabel* Hint, TValueEditEx* Edit);

// A hint label of its own, for windows that do not carry one in their form.
class TLimitHint : public QLabel
{
    Q_OBJECT
public:
    explicit TLimitHint(QWidget* Parent = nullptr);

    // Shows the hint on entering Edit, hides it on leaving.
    void Attach(TValueEditEx* Edit);
};
