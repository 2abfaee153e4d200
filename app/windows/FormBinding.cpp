/*
 * Walks the widgets below a form and turns the dynamic properties set on them into links. BindItem
 * attaches the data module's item, SetNeighbour sets the next or previous field of the chain, and
 * CaptionLabelOf finds the label whose spacing is to change. The helpers try the concrete control
 * classes in turn with qobject_cast, so a new class must be added to each helper whose property it
 * should honour. A failed name does not stop the walk; it is added to the returned list.
 */
#include "FormBinding.h"

#include "ChildLabel.h"
#include "NumericEdit.h"
#include "QorCheckBox.h"
#include "QorComboBox.h"
#include "QorLabel.h"
#include "QorNumber.h"
#include "SerialDataModule.h"
#include "ValueEditEx.h"

#include <QVariant>
#include <QWidget>

namespace {

bool SetNeighbour(QWidget* Control, QWidget* Neighbour, bool Next)
{
    // Instantiated per control class, so a class needs only its own SetNextControl and
    // SetPrevControl, not a common base.
    auto set = [&](auto* field) {
        if (Next)
            field->SetNextControl(Neighbour);
        else
            field->SetPrevControl(Neighbour);
        return true;
    };
    if (auto* e = qobject_cast<TValueEditEx*>(Control))
        return set(e);
    if (auto* c = qobject_cast<TQorComboBox*>(Control))
        return set(c);
    if (auto* n = qobject_cast<TNumericEdit*>(Control))
        return set(n);
    return false;
}

bool BindItem(QWidget* Control, const QString& Name, const TSerialDataModule* DataModule)
{
    if (auto* l = qobject_cast<TQorLabel*>(Control)) {
        TQorSerialData* item = DataModule->Item(Name);
        l->SetNumber(item);
        // Success is read back from the label: an unknown name, or an item the label does not hold
        // afterwards, counts as unresolved.
        return item && l->Value() == item;
    }
    TQorNumber* number = DataModule->Number(Name);
    if (!number)
        return false;
    if (auto* e = qobject_cast<TValueEditEx*>(Control))
        e->SetNumber(number);
    else if (auto* c = qobject_cast<TQorComboBox*>(Control))
        c->SetNumber(number);
    else if (auto* b = qobject_cast<TQorCheckBox*>(Control))
        b->SetNumber(number);
    else
        return false;
    return true;
}

} // namespace

TChildLabel* CaptionLabelOf(QWidget* Control)
{
    if (auto* e = qobject_cast<TValueEditEx*>(Control))
        return e->EditLabel();
    if (auto* c = qobject_cast<TQorComboBox*>(Control))
        return c->ComboLabel();
    if (auto* l = qobject_cast<TQorLabel*>(Control))
        return l->ChildLabel();
    return nullptr;
}

QStringList BindFormControls(QWidget* Form, const TSerialDataModule* DataModule)
{
    QStringList unresolved;
    for (QWidget* w : Form->findChildren<QWidget*>()) {
        const QList<QByteArray> names = w->dynamicPropertyNames();
        if (names.isEmpty())
            continue;
        // Only dynamic properties count; property() alone would also answer for a declared
        // property of the same name. An absent one gives an invalid QVariant.
        auto given = [&](const char* p) { return names.contains(p) ? w->property(p) : QVariant(); };
        const QString control = w->objectName();
        if (const QVariant item = given("Item"); item.isValid()) {
            // Without a data module each Item is reported, yet chain and spacing are still
            // applied.
            if (!DataModule || !BindItem(w, item.toString(), DataModule))
                unresolved << control + QStringLiteral(": ") + item.toString();
        }
        for (const char* side : {"Next", "Prev"}) {
            const QVariant name = given(side);
            if (!name.isValid())
                continue;
            QWidget* neighbour = Form->findChild<QWidget*>(name.toString());
            // The first letter tells Next from Prev. The report omits the side: EditA with a
            // missing Next of EditB gives "EditA: EditB".
            if (!neighbour || !SetNeighbour(w, neighbour, side[0] == 'N'))
                unresolved << control + QStringLiteral(": ") + name.toString();
        }
        if (const QVariant spacing = given("LabelSpacing"); spacing.isValid()) {
            if (TChildLabel* label = CaptionLabelOf(w))
                label->SetLabelSpacing(spacing.toInt());
            else
                unresolved << control + QStringLiteral(": LabelSpacing");
        }
    }
    return unresolved;
}
