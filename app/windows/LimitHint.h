#pragma once
// The limit hint: a small label beside whichever value edit has the focus, reading
// "(" ValueMin ";" ValueMax " " MeasureUnit ")", e.g. "(1000;3000 RPM)"; hidden on leaving.

#include <QLabel>

class TQorSerialData;
class TValueEditEx;

// The hint's text for a parameter: "(0;1 s)", or "(0;0)" for one without limits or unit.
QString LimitHintText(const TQorSerialData* Item);

class TLimitHint : public QLabel
{
    Q_OBJECT
public:
    explicit TLimitHint(QWidget* Parent = nullptr);

    // Shows the hint on entering Edit, hides it on leaving.
    void Attach(TValueEditEx* Edit);
    // Moves the hint beside Edit (into its parent) with its parameter's limits, and shows it.
    void ShowFor(TValueEditEx* Edit);
};
