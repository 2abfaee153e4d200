/*
 * Keeps an item's role as a dynamic property on the object and answers role questions from it,
 * with the object's type deciding live values before any stored role is looked at.
 */
#include "CatalogueItem.h"

#include "QorPacketData.h"
#include "QorSerialData.h"

#include <QVariant>

namespace {

// Kept on the item itself, so that every holder of an item pointer can ask.
constexpr char kRoleProperty[] = "_CatalogueRole";

} // namespace

TItemRole ItemRole(const QObject* Item)
{
    if (qobject_cast<const TQorPacketData*>(Item))
        return TItemRole::Live;
    const QVariant role = Item ? Item->property(kRoleProperty) : QVariant();
    return role.isValid() ? static_cast<TItemRole>(role.toInt()) : TItemRole::Setting;
}

bool IsSetting(const QObject* Item)
{
    // ItemRole also answers Setting for null and for unrelated objects, so the cast has to rule
    // those out.
    return qobject_cast<const TQorSerialData*>(Item) && ItemRole(Item) == TItemRole::Setting;
}

// Live is not accepted as text; Role keeps its value when the result is false.
bool ParseItemRole(const QString& Text, TItemRole& Role)
{
    if (Text == QLatin1String("Setting"))
        Role = TItemRole::Setting;
    else if (Text == QLatin1String("Command"))
        Role = TItemRole::Command;
    else if (Text == QLatin1String("Alias"))
        Role = TItemRole::Alias;
    else
        return false;
    return true;
}

void SetItemRole(TQorSerialData* Item, TItemRole Role)
{
    if (Item)
        Item->setProperty(kRoleProperty, static_cast<int>(Role));
}
