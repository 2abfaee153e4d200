#pragma once
// The data module's components made from the catalogue description, in creation order: the
// classes, their properties (the description's texts as property values, component names as
// references, "Role" as the item's role) and their events bound to the rules' handlers. The
// components are owned by Owner; they are not yet told that their description is complete.

#include <QHash>
#include <QList>
#include <QMetaProperty>
#include <QMetaType>
#include <QString>
#include <QVariant>

class QObject;
class TDataModuleRules;
class TDataRefresher;
class TQorConnection;
class TQorSerialData;
class TTranslator;
struct TComponentDescription;

struct TCatalogue
{
    QList<QObject*> Components;
    QHash<QString, QObject*> ByName;
    TQorConnection* Connection = nullptr;
    TDataRefresher* Refresher = nullptr;
    TTranslator* Translator = nullptr;
    bool BindsRules = false; // an event names a rule: the rules' items must be there
};

class TCatalogueBuilder
{
public:
    TCatalogueBuilder(QObject* Owner, TDataModuleRules& Rules, TCatalogue& Into)
        : m_owner(Owner), m_rules(Rules), m_into(Into) {}

    // False, with Error naming the line, at the first component that cannot be made; the
    // components made so far are in the catalogue.
    bool Build(const QList<TComponentDescription>& Description, QString& Error);

private:
    QObject* CreateComponent(const TComponentDescription& d, QString& Error);
    bool ApplyProperty(QObject* c, const QString& Name, const QString& Value, QString& Error);
    // The description's text as a value of Type: "true"/"false", numbers with ".", a name of
    // the property's enumeration, or the name of a component described earlier.
    bool PropertyValue(QMetaType Type, const QString& Text, QVariant& Value, QString& Error) const;
    // The numbers a streamed-list property (Coeffs, ConversionTable) holds after its write.
    static bool TakenList(const QObject* c, const QMetaProperty& List, QList<double>& Values);
    static bool EnumerationValue(QMetaType Type, const QString& Text, QVariant& Value, QString& Error);
    bool ComponentValue(QMetaType Type, const QString& Text, QVariant& Value, QString& Error) const;
    bool BindEvent(TQorSerialData* Item, const QString& Event, const QString& Handler, QString& Error);

    QObject* m_owner;
    TDataModuleRules& m_rules;
    TCatalogue& m_into;
};
