#include "CatalogueBuilder.h"

#include "CatalogueDescription.h"
#include "CatalogueItem.h"
#include "DataModuleRules.h"
#include "DataRefresher.h"
#include "QorConnection.h"
#include "QorNumber.h"
#include "QorPacketData.h"
#include "StreamedLists.h"
#include "Translator.h"

#include <QMetaProperty>

namespace {

using TDataHandler = void (TDataModuleRules::*)(TQorSerialData*);
using TToUserHandler = void (TDataModuleRules::*)(TQorSerialData*, int, double&);
using TToEcuHandler = void (TDataModuleRules::*)(TQorSerialData*, double, int&);

// Maps the handler names of the description to member functions, as a method cannot be found by
// its text at run time. A new handler needs a row here, or BindEvent refuses its name. The table
// is built on the first call and then shared.
const QHash<QString, TDataHandler>& DataHandlers()
{
    static const QHash<QString, TDataHandler> h = {
        {QStringLiteral("TIPO_ACCENSIONEGetData"), &TDataModuleRules::TIPO_ACCENSIONEGetData},
        {QStringLiteral("TIPO_ACCENSIONESetData"), &TDataModuleRules::TIPO_ACCENSIONESetData},
        {QStringLiteral("TIPO_CAMBIOSetData"), &TDataModuleRules::TIPO_CAMBIOSetData},
        {QStringLiteral("TIPO_TPSSetData"), &TDataModuleRules::TIPO_TPSSetData},
        {QStringLiteral("TIPO_SONDA_LAMBDASetData"), &TDataModuleRules::TIPO_SONDA_LAMBDASetData},
        {QStringLiteral("MASSIMA_APERTURA_ATTUATORESetData"), &TDataModuleRules::MASSIMA_APERTURA_ATTUATORESetData},
        {QStringLiteral("FLAG_GONFIGURAZIONESetData"), &TDataModuleRules::FLAG_GONFIGURAZIONESetData},
        {QStringLiteral("RifLambdaAlMinimoSetData"), &TDataModuleRules::RifLambdaAlMinimoSetData},
        {QStringLiteral("TIPO_COMMUTATOREGetData"), &TDataModuleRules::TIPO_COMMUTATOREGetData},
        {QStringLiteral("VAL_GIRIGetData"), &TDataModuleRules::VAL_GIRIGetData},
        {QStringLiteral("FASCIA_LAMBDAGetData"), &TDataModuleRules::FASCIA_LAMBDAGetData},
        {QStringLiteral("FASCIA_TPSGetData"), &TDataModuleRules::FASCIA_TPSGetData},
    };
    return h;
}

// A table of its own because the signature differs: these handlers give their result through a
// double reference.
const QHash<QString, TToUserHandler>& ToUserHandlers()
{
    static const QHash<QString, TToUserHandler> h = {
        {QStringLiteral("PosizioneASondaFreddaConvertToUser"), &TDataModuleRules::PosizioneASondaFreddaConvertToUser},
        {QStringLiteral("FLAG_CONFIGURAZIONE_3ConvertToUser"), &TDataModuleRules::FLAG_CONFIGURAZIONE_3ConvertToUser},
    };
    return h;
}

// The opposite direction, with an int reference for the unit's value.
const QHash<QString, TToEcuHandler>& ToEcuHandlers()
{
    static const QHash<QString, TToEcuHandler> h = {
        {QStringLiteral("PosizioneASondaFreddaConvertToEcu"), &TDataModuleRules::PosizioneASondaFreddaConvertToEcu},
        {QStringLiteral("FLAG_CONFIGURAZIONE_3ConvertToEcu"), &TDataModuleRules::FLAG_CONFIGURAZIONE_3ConvertToEcu},
    };
    return h;
}

} // namespace

bool TCatalogueBuilder::Build(const QList<TComponentDescription>& Description, QString& Error)
{
    for (const TComponentDescription& d : Description) {
        QString error;
        if (!CreateComponent(d, error)) {
            Error = QStringLiteral("line %1 (%2): %3").arg(d.Line).arg(d.Name, error);
            return false;
        }
    }
    return true;
}

QObject* TCatalogueBuilder::CreateComponent(const TComponentDescription& d, QString& Error)
{
    TComponent* c = nullptr;
    if (d.ClassName == QLatin1String("TQorConnection"))
        c = m_into.Connection = new TQorConnection(m_owner);
    else if (d.ClassName == QLatin1String("TDataRefresher"))
        c = m_into.Refresher = new TDataRefresher(m_owner);
    else if (d.ClassName == QLatin1String("TTranslator"))
        c = m_into.Translator = new TTranslator(m_owner);
    else if (d.ClassName == QLatin1String("TQorNumber"))
        c = new TQorNumber(m_owner);
    else if (d.ClassName == QLatin1String("TQorPacketData"))
        c = new TQorPacketData(m_owner);
    if (!c) {
        Error = QStringLiteral("unknown class %1").arg(d.ClassName);
        return nullptr;
    }
    c->SetName(d.Name);
    // Loading begins before the first property is written, so the component can tell these writes
    // from later changes. Build does not end it.
    c->BeginLoading();
    m_into.Components.append(c);
    // Entered before its properties are applied, so that later descriptions can find it by name.
    m_into.ByName.insert(d.Name, c);
    for (const auto& [name, value] : d.Properties)
        if (!ApplyProperty(c, name, value, Error))
            return nullptr;
    return c;
}

bool TCatalogueBuilder::ApplyProperty(QObject* c, const QString& Name, const QString& Value, QString& Error)
{
    if (Name == QLatin1String("Role")) {
        auto* number = qobject_cast<TQorNumber*>(c);
        TItemRole role = TItemRole::Setting;
        if (!number || !ParseItemRole(Value, role)) {
            Error = QStringLiteral("Role: bad value \"%1\"").arg(Value);
            return false;
        }
        SetItemRole(number, role);
        return true;
    }
    if (Name.startsWith(QLatin1String("On")) || Name.startsWith(QLatin1String("Before"))) {
        auto* item = qobject_cast<TQorSerialData*>(c);
        if (!item) {
            Error = QStringLiteral("%1 is not an event of this component").arg(Name);
            return false;
        }
        return BindEvent(item, Name, Value, Error);
    }
    const QMetaObject* mo = c->metaObject();
    const int index = mo->indexOfProperty(Name.toLatin1().constData());
    if (index < 0) {
        Error = QStringLiteral("no property %1").arg(Name);
        return false;
    }
    const QMetaProperty p = mo->property(index);
    QVariant v;
    if (!PropertyValue(p.metaType(), Value, v, Error)) {
        Error = QStringLiteral("%1: %2").arg(Name, Error);
        return false;
    }
    if (!p.write(c, v)) {
        Error = QStringLiteral("%1 refused \"%2\"").arg(Name, Value);
        return false;
    }
    // A streamed list that the item could not read leaves the old value: catch it here.
    if (Name == QLatin1String("Coeffs") || Name == QLatin1String("ConversionTable")) {
        QList<double> given, taken;
        if (!ParseStreamedList(Value, given) || !TakenList(c, p, taken) || given != taken) {
            Error = QStringLiteral("%1 did not take \"%2\"").arg(Name, Value);
            return false;
        }
    }
    return true;
}

bool TCatalogueBuilder::TakenList(const QObject* c, const QMetaProperty& List, QList<double>& Values)
{
    // The numbers as the item holds them: the text it would give back is the same numbers,
    // formatted and read again (most of the catalogue's build, some eighty times).
    const QByteArrayView name(List.name());
    if (const auto* item = qobject_cast<const TQorSerialData*>(c); item && name == "ConversionTable") {
        Values = item->ConversionTableValues();
        return true;
    }
    if (name == "Coeffs") {
        Values.clear();
        for (const char* coefficient : {"CoeffA", "CoeffB", "CoeffC", "CoeffD"}) {
            bool ok = false;
            Values.append(c->property(coefficient).toDouble(&ok));
            if (!ok)
                return false;
        }
        return true;
    }
    return ParseStreamedList(List.read(c).toString(), Values);
}

bool TCatalogueBuilder::PropertyValue(QMetaType Type, const QString& Text, QVariant& Value, QString& Error) const
{
    bool ok = true;
    switch (Type.id()) {
    case QMetaType::QString:
        Value = Text;
        break;
    case QMetaType::Bool:
        // Only these two spellings are accepted; "True" or "1" is an error and not false.
        ok = Text == QLatin1String("true") || Text == QLatin1String("false");
        Value = Text == QLatin1String("true");
        break;
    case QMetaType::Int:
        Value = Text.toInt(&ok);
        break;
    case QMetaType::Double:
        Value = Text.toDouble(&ok); // the description always uses "."
        break;
    default:
        // Enumerations and component pointers have no fixed type id to switch on, so they are
        // recognised by their flags.
        if (Type.flags() & QMetaType::IsEnumeration)
            return EnumerationValue(Type, Text, Value, Error);
        if (Type.flags() & QMetaType::PointerToQObject)
            return ComponentValue(Type, Text, Value, Error);
        ok = false;
    }
    if (!ok)
        Error = QStringLiteral("bad value \"%1\"").arg(Text);
    return ok;
}

// A name of the property's own enumeration.
bool TCatalogueBuilder::EnumerationValue(QMetaType Type, const QString& Text, QVariant& Value, QString& Error)
{
    // The class that encloses the enumeration; it is null when the type is not known to Qt's
    // meta-object system, and the value is then refused.
    const QMetaObject* scope = Type.metaObject();
    const QByteArray typeName(Type.name());
    // The enumerator is looked up without its scope: "Outer::Kind" gives "Kind". Without a colon
    // lastIndexOf gives -1, and mid(0) keeps the whole name.
    const QMetaEnum e = scope ? scope->enumerator(scope->indexOfEnumerator(
                                    typeName.mid(typeName.lastIndexOf(':') + 1).constData()))
                              : QMetaEnum();
    bool ok = false;
    const int v = e.isValid() ? e.keyToValue(Text.toLatin1().constData(), &ok) : 0;
    // The variant below copies the enumeration's bytes straight from an int, so an enumeration of
    // another size must be turned away first.
    if (!ok || Type.sizeOf() != int(sizeof(int))) {
        Error = QStringLiteral("\"%1\" is not a %2").arg(Text, QString::fromLatin1(typeName));
        return false;
    }
    Value = QVariant(Type, &v);
    return true;
}

// A component described earlier, of the property's class.
bool TCatalogueBuilder::ComponentValue(QMetaType Type, const QString& Text, QVariant& Value, QString& Error) const
{
    // Gives null for an unknown name, and so also for a component that comes later in the
    // description.
    QObject* target = m_into.ByName.value(Text);
    // A component of a derived class is accepted too.
    if (!target || !Type.metaObject() || !target->metaObject()->inherits(Type.metaObject())) {
        Error = QStringLiteral("no %1 named %2").arg(QString::fromLatin1(Type.metaObject() ? Type.metaObject()->className() : Type.name()), Text);
        return false;
    }
    // Stored as a plain QObject pointer; the property write converts it to the property's own
    // pointer type.
    Value = QVariant::fromValue(target);
    return true;
}

// Ties one event of Item to a handler of the rules object. Each event name selects the table with
// the matching signature, so a handler that exists but belongs to another kind of event is
// reported as unknown.
bool TCatalogueBuilder::BindEvent(TQorSerialData* Item, const QString& Event, const QString& Handler,
                                  QString& Error)
{
    if (Event == QLatin1String("OnGetData") || Event == QLatin1String("OnSetData")) {
        auto it = DataHandlers().find(Handler);
        if (it == DataHandlers().end()) {
            Error = QStringLiteral("no handler %1").arg(Handler);
            return false;
        }
        TDataHandler h = *it;
        // Notes for the user of the result that at least one item calls into the rules.
        m_into.BindsRules = true;
        TDataModuleRules* rules = &m_rules;
        // The function captures a bare pointer to the rules, so they must live as long as the item
        // can raise the event.
        auto call = [rules, h](TQorSerialData* Sender) { (rules->*h)(Sender); };
        (Event == QLatin1String("OnGetData") ? Item->OnGetData : Item->OnSetData) = call;
        return true;
    }
    if (Event == QLatin1String("OnConvertToUser")) {
        auto it = ToUserHandlers().find(Handler);
        if (it == ToUserHandlers().end()) {
            Error = QStringLiteral("no handler %1").arg(Handler);
            return false;
        }
        TToUserHandler h = *it;
        m_into.BindsRules = true;
        TDataModuleRules* rules = &m_rules;
        // The result travels through the reference r, so the handler can replace the value or
        // leave it as it came.
        Item->OnConvertToUser = [rules, h](TQorSerialData* s, int e, double& r) { (rules->*h)(s, e, r); };
        return true;
    }
    if (Event == QLatin1String("OnConvertToEcu")) {
        auto it = ToEcuHandlers().find(Handler);
        if (it == ToEcuHandlers().end()) {
            Error = QStringLiteral("no handler %1").arg(Handler);
            return false;
        }
        TToEcuHandler h = *it;
        m_into.BindsRules = true;
        TDataModuleRules* rules = &m_rules;
        Item->OnConvertToEcu = [rules, h](TQorSerialData* s, double x, int& r) { (rules->*h)(s, x, r); };
        return true;
    }
    // Reached by event names other than the four above.
    Error = QStringLiteral("the catalogue binds no event %1").arg(Event);
    return false;
}

