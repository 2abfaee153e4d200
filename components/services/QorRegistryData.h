#pragma once
// A small set of named settings kept between runs under one key of the current user's
// settings: declared as two lists of "name=value" lines (texts and integers) whose values
// before loading are the defaults. LoadData reads them all, the Get/Set operations work in
// memory, SaveData writes them all back, and destruction saves.
//
// The key path is the system's ("software\qor srl\ZTD305"): below "software" the first part
// is the organisation and the rest the application of a native-format QSettings, which on
// Windows is that very registry key under HKEY_CURRENT_USER and elsewhere the platform's
// settings file. Integers are written as 32-bit integers, texts as strings, each under its
// own name directly in the key. A stored value of the wrong kind counts as missing.

#include "Component.h"

#include <QSettings>
#include <QStringList>

#include <functional>
#include <memory>

class TQorRegistryData : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(QString KeyName READ KeyName WRITE SetKeyName)
    Q_PROPERTY(QStringList StringDataList READ StringDataList WRITE SetStringDataList)
    Q_PROPERTY(QStringList IntegerDataList READ IntegerDataList WRITE SetIntegerDataList)

public:
    enum TListKind { lkString = 1, lkInteger = 2 };

    // The handler receives the setting's current value and may change it.
    using TMissingIntegerValueEvent = std::function<void(TQorRegistryData* Sender, const QString& ValueName, int& defaultValue)>;
    using TMissingStringValueEvent = std::function<void(TQorRegistryData* Sender, const QString& ValueName, QString& defaultValue)>;

    explicit TQorRegistryData(QObject* Owner = nullptr);
    ~TQorRegistryData() override; // saves first

    QString KeyName() const { return m_keyName; }
    void SetKeyName(const QString& Name) { m_keyName = Name; }
    QStringList StringDataList() const { return m_strings; }
    QStringList IntegerDataList() const { return m_integers; }
    // Whole-list assignment: the lines are cleaned as SetStringList does.
    void SetStringDataList(const QStringList& Lines);
    void SetIntegerDataList(const QStringList& Lines);

    bool LoadData();
    bool SaveData();

    QString GetStringData(const QString& Name) const;
    void SetStringData(const QString& Name, const QString& Value);
    int GetIntData(const QString& Name) const;
    void SetIntData(const QString& Name, int Value);
    int GetCount(int Kind) const;

    void DeleteStringValue(const QString& Name, bool FromRegistry);
    void DeleteIntegerValue(const QString& Name, bool FromRegistry);

    // Cleans Lines (drops lines without "=", trims the others) and makes them the list of
    // Kind; integer values that are not decimal become "0". Another kind only cleans Lines.
    void SetStringList(int Kind, QStringList& Lines);

    int DoMissingIntegerValue(const QString& Name);
    QString DoMissingStringValue(const QString& Name);

    TMissingIntegerValueEvent OnMissingIntegerValue;
    TMissingStringValueEvent OnMissingStringValue;

private:
    // The key, or null when KeyName names none or it cannot be opened for writing.
    std::unique_ptr<QSettings> OpenKey() const;
    void DeleteValue(QStringList& List, const QString& Name, bool FromRegistry);

    QString m_keyName;
    QStringList m_strings;
    QStringList m_integers;
};
