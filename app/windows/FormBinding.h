#pragma once
// Binds the controls of a window to the data module's items by the names its form gives them.
// A form names, as properties of each control: "Item", the catalogue item the control shows;
// "Next" and "Prev", its neighbours in the window's chain of fields; "LabelSpacing", the
// distance of its caption label.

#include <QString>
#include <QStringList>

class QWidget;
class TChildLabel;
class TSerialDataModule;

// Binds every control below Form. Returns what could not be resolved ("Control: Name"),
// empty when every name was found.
QStringList BindFormControls(QWidget* Form, const TSerialDataModule* DataModule);

// The caption label of a value edit, bound combo box or value label; null for anything else.
TChildLabel* CaptionLabelOf(QWidget* Control);
