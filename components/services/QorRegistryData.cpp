/*
 * Keeps two lists of "name=value" lines, one for texts and one for integers, and exchanges them
 * with a QSettings store chosen by m_keyName. The names in the lists decide what LoadData asks
 * for, so they must be set before it is called; other values in the store are ignored. Getters and
 * setters touch only the lists, and SaveData, which the destructor also calls, carries them to the
 * store. Names are matched without regard to letter case on both sides, in the lists by
 * IndexOfName and in the store by StoredName.
 */
#include "QorRegistryData.h"

#include "TrimControl.h"

#include <QFileInfo>

namespace {

// Index of the first line whose name (text before the first "=") is Name, any letter case.
qsizetype IndexOfName(const QStringList& List, const QString& Name)
{
    for (qsizetype i = 0; i < List.size(); ++i) {
        const qsizetype eq = List[i].indexOf(u'=');
        if (eq >= 0 && QStringView(List[i]).left(eq).compare(Name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Empty both for a missing name and for a line "name=".
QString ValueOf(const QStringList& List, const QString& Name)
{
    const qsizetype i = IndexOfName(List, Name);
    return i < 0 ? QString() : List[i].mid(List[i].indexOf(u'=') + 1);
}

// An empty value removes the line; a new name goes to the end.
void SetValue(QStringList& List, const QString& Name, const QString& Value)
{
    const qsizetype i = IndexOfName(List, Name);
    if (Value.isEmpty()) {
        if (i >= 0)
            List.removeAt(i);
    } else if (i >= 0) {
        // Keeps the name as the list spells it and replaces only what follows the first "=".
        List[i] = List[i].left(List[i].indexOf(u'=') + 1) + Value;
    } else {
        List.append(Name + u'=' + Value);
    }
}

QString NameOf(const QString& Line)
{
    return Line.left(Line.indexOf(u'='));
}

// Decimal integer text: optional sign and digits, nothing else.
bool DecimalInt(const QString& Text, int& Value)
{
    // toInt would accept surrounding white space, so it is refused here: "-5" passes, " 5" does
    // not. Value is left unchanged on failure, which includes numbers beyond the int range such as
    // 2147483648.
    if (Text.isEmpty() || Text.trimmed() != Text)
        return false;
    bool ok = false;
    const int v = Text.toInt(&ok, 10);
    if (ok)
        Value = v;
    return ok;
}

// The name under which the key holds a value: registry names ignore letter case.
QString StoredName(const QSettings& Key, const QString& Name)
{
    // The exact spelling is tried first, which spares listing the keys. If no spelling matches,
    // Name itself is returned, and a later write creates the value under it.
    if (Key.contains(Name))
        return Name;
    const QStringList names = Key.childKeys();
    for (const QString& n : names)
        if (n.compare(Name, Qt::CaseInsensitive) == 0)
            return n;
    return Name;
}

// Whether the key already holds Value under Name, as SaveData would write it.
bool HoldsText(const QSettings& Key, const QString& Name, const QString& Value)
{
    // The type has to match as well: a number that merely reads the same as the text counts as
    // different and is written again as text.
    const QVariant v = Key.value(Name);
    return v.typeId() == QMetaType::QString && v.toString() == Value;
}

bool HoldsInteger(const QSettings& Key, const QString& Name, int Value)
{
    // A missing value gives an invalid QVariant that matches neither type, so it counts as
    // different and gets written.
    const QVariant v = Key.value(Name);
    if (v.typeId() == QMetaType::Int)
        return v.toInt() == Value;
#ifndef Q_OS_WIN
    // A settings file keeps every value as text.
    if (v.typeId() == QMetaType::QString)
        return v.toString() == QString::number(Value);
#endif
    return false;
}

} // namespace

TQorRegistryData::TQorRegistryData(QObject* Owner) : TComponent(Owner) {}

// Changes still in the lists are written here without an explicit save, provided m_keyName is set.
TQorRegistryData::~TQorRegistryData()
{
    SaveData();
}

// Returns null when the key names nothing below "Software" or the store cannot be written, so
// loading fails on a read-only store too.
std::unique_ptr<QSettings> TQorRegistryData::OpenKey() const
{
    QStringList parts = QString(m_keyName).replace(u'/', u'\\').split(u'\\', Qt::SkipEmptyParts);
    if (!parts.isEmpty() && parts.first().compare(QLatin1String("software"), Qt::CaseInsensitive) == 0)
        parts.removeFirst();
    if (parts.isEmpty())
        return nullptr;
#ifdef Q_OS_WIN
    auto key = std::make_unique<QSettings>(QStringLiteral("HKEY_CURRENT_USER\\") + m_keyName, QSettings::NativeFormat);
#else
    // Without a registry, the first part becomes the organisation and the rest the application:
    // "Software\Org\App" opens the settings of "App" under "Org".
    const QString organisation = parts.takeFirst();
    auto key = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, organisation,
                                           parts.join(u'/'));
#endif
    if (!key->isWritable() || key->status() != QSettings::NoError)
        return nullptr;
    return key;
}

// Fills every line even when it returns false for missing or unusable values; only a missing or
// unopened key leaves the lists as they were.
bool TQorRegistryData::LoadData()
{
    if (m_keyName.isEmpty())
        return false;
    std::unique_ptr<QSettings> key = OpenKey();
    if (!key)
        return false;
    bool result = true;
    for (QString& line : m_strings) {
        const QString name = NameOf(line);
        const QString stored = StoredName(*key, name);
        const QVariant v = key->value(stored);
        QString value;
        // A list of strings is turned down by its type and handled like a missing value.
        if (key->contains(stored) && v.typeId() != QMetaType::QStringList && v.canConvert<QString>()) {
            value = v.toString();
        } else {
            // The line has not been rewritten yet, so its present value serves as the default. The
            // handler runs while the loop holds a reference into the list, so it must not add or
            // remove lines.
            value = DoMissingStringValue(name);
            result = false;
        }
        line = name + u'=' + value;
    }
    for (QString& line : m_integers) {
        const QString name = NameOf(line);
        const QString stored = StoredName(*key, name);
        bool ok = false;
        int value = key->contains(stored) ? key->value(stored).toInt(&ok) : 0;
        // True both for an absent value and for one that is no integer, such as "abc".
        if (!ok) {
            value = DoMissingIntegerValue(name);
            result = false;
        }
        line = name + u'=' + QString::number(value);
    }
    return result;
}

// Adds and overwrites, but removes nothing: a name that was dropped from the lists stays in the
// store unless it is deleted with FromRegistry.
bool TQorRegistryData::SaveData()
{
    if (m_keyName.isEmpty())
        return false;
    std::unique_ptr<QSettings> key = OpenKey();
    if (!key)
        return false;
    bool result = true;
    // Only what differs from the store is written: a save that changes nothing leaves the file
    // alone, and does not wait for the disk.
    bool changed = false;
    for (const QString& line : m_strings) {
        const QString name = StoredName(*key, NameOf(line));
        const QString value = line.mid(line.indexOf(u'=') + 1);
        if (!HoldsText(*key, name, value)) {
            key->setValue(name, value);
            changed = true;
        }
    }
    for (const QString& line : m_integers) {
        int value = 0;
        // A line that is no integer is skipped and makes the result false, while the remaining
        // lines are still saved.
        if (!DecimalInt(line.mid(line.indexOf(u'=') + 1), value)) {
            result = false;
            continue;
        }
        const QString name = StoredName(*key, NameOf(line));
        if (!HoldsInteger(*key, name, value)) {
            key->setValue(name, value);
            changed = true;
        }
    }
    // The sync has to come before the status is read, since errors in writing show up only then.
    if (changed)
        key->sync();
    return result && key->status() == QSettings::NoError;
}

QString TQorRegistryData::GetStringData(const QString& Name) const
{
    return ValueOf(m_strings, Name);
}

void TQorRegistryData::SetStringData(const QString& Name, const QString& Value)
{
    SetValue(m_strings, Name, Value);
}

// Gives 0 for a missing name as well as for text that is no integer.
int TQorRegistryData::GetIntData(const QString& Name) const
{
    int value = 0;
    return DecimalInt(ValueOf(m_integers, Name), value) ? value : 0;
}

// The number's text is not empty even for 0, so the line is set and not removed, unlike an empty
// text in SetStringData.
void TQorRegistryData::SetIntData(const QString& Name, int Value)
{
    SetValue(m_integers, Name, QString::number(Value));
}

int TQorRegistryData::GetCount(int Kind) const
{
    return Kind == lkString ? int(m_strings.size()) : Kind == lkInteger ? int(m_integers.size()) : 0;
}

// The two removals are independent: a value is removed from the store even if the list has no such
// line.
void TQorRegistryData::DeleteValue(QStringList& List, const QString& Name, bool FromRegistry)
{
    const qsizetype i = IndexOfName(List, Name);
    if (i >= 0)
        List.removeAt(i);
    if (!FromRegistry || m_keyName.isEmpty())
        return;
    // Opened without creating: a key that does not exist is left alone.
    std::unique_ptr<QSettings> key = OpenKey();
    if (key && key->contains(StoredName(*key, Name))) {
        // Removed under the spelling found in the store, since a settings file may tell letter
        // cases apart.
        key->remove(StoredName(*key, Name));
        key->sync();
    }
}

void TQorRegistryData::DeleteStringValue(const QString& Name, bool FromRegistry)
{
    DeleteValue(m_strings, Name, FromRegistry);
}

void TQorRegistryData::DeleteIntegerValue(const QString& Name, bool FromRegistry)
{
    DeleteValue(m_integers, Name, FromRegistry);
}

// Cleans Lines in place, so the caller sees the result too. A Kind other than the two known ones
// cleans Lines but stores nothing.
void TQorRegistryData::SetStringList(int Kind, QStringList& Lines)
{
    // Backwards, so that a removal does not shift the lines still to be visited.
    for (qsizetype i = Lines.size() - 1; i >= 0; --i) {
        if (!Lines[i].contains(u'='))
            Lines.removeAt(i);
        else
            Lines[i] = TrimControl(Lines[i]);
    }
    if (Kind == lkString) {
        m_strings = Lines;
    } else if (Kind == lkInteger) {
        m_integers = Lines;
        for (QString& line : m_integers) {
            int value = 0;
            // Gives every stored integer line a value SaveData can write: "Width=abc" and "Width="
            // both become "Width=0".
            if (!DecimalInt(line.mid(line.indexOf(u'=') + 1), value))
                line = NameOf(line) + QStringLiteral("=0");
        }
    }
}

void TQorRegistryData::SetStringDataList(const QStringList& Lines)
{
    // SetStringList changes the list it is given, so it gets a copy and the caller's lines stay as
    // they are.
    QStringList copy = Lines;
    SetStringList(lkString, copy);
}

void TQorRegistryData::SetIntegerDataList(const QStringList& Lines)
{
    QStringList copy = Lines;
    SetStringList(lkInteger, copy);
}

// Starts from the value in the list, or 0, and hands it to the handler if one is set; without a
// handler, LoadData keeps the present number.
int TQorRegistryData::DoMissingIntegerValue(const QString& Name)
{
    int value = GetIntData(Name);
    if (OnMissingIntegerValue)
        OnMissingIntegerValue(this, Name, value);
    return value;
}

// Works the same way for texts, with an empty string when the list has no value.
QString TQorRegistryData::DoMissingStringValue(const QString& Name)
{
    QString value = GetStringData(Name);
    if (OnMissingStringValue)
        OnMissingStringValue(this, Name, value);
    return value;
}
