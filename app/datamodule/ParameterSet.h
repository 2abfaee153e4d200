#pragma once
// A configuration as values: the raw value and the user value of every number of the
// catalogue (settings, commands, aliases), in catalogue order, with what is needed to write
// it as a configuration file and to tell which bytes of the unit a load of it writes. It is a
// plain copyable value: taken from the data module's items, from a configuration text, or
// read from the unit, and compared without any module, connection or window.
//
// A load writes the settings, pass 0 before pass 1 and each pass in catalogue order; where
// two settings share bits of a byte the later write holds them. The comparison of two sets
// is byte by byte over the bytes such a load writes, reported per setting.

#include "CatalogueItem.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>

class QObject;

struct TParameter
{
    QString Name;
    TItemRole Role = TItemRole::Setting;
    bool ByAddress = false;
    int CodeWord = 0;    // the link's code of the datum
    int Address = -1;    // in the unit's memory, when ByAddress
    int Mask = 0xFF;     // the item's bits of its byte or word
    int Group = 0;       // the load's pass
    QString Section;     // file section and key; both empty: not kept in files
    QString Key;
    bool StoreUserValue = true;
    int Raw = 0;         // as the item holds it (a masked item may carry its byte's other bits)
    double User = 0.0;   // the user value of Raw, or a conversion error value
    // (a set read from the unit by the link alone carries the raw values only)
    double FileUser = 0.0; // what a file holds for Raw: User, or more digits where User would
                           // load back as another raw value
    QString MeasureUnit;

    int Bits() const { return Raw & Mask; }
};

class TParameterSet
{
public:
    // The numbers among Components with their values in memory (no read from the unit).
    // Progress, when given, gets the share of Components gone through.
    static TParameterSet FromItems(const QList<QObject*>& Components,
                                   const std::function<void(int Percent)>& Progress = {});

    const QList<TParameter>& Parameters() const& { return m_parameters; }
    // Of a temporary set a copy: "for (p : dm.Parameters().Parameters())" stays valid.
    QList<TParameter> Parameters() && { return std::move(m_parameters); }
    bool IsEmpty() const { return m_parameters.isEmpty(); }
    const TParameter* Find(const QString& Name) const;
    // Replaces a parameter's values (FileUser: what a file holds for them, User when not
    // given); false when the set has no such parameter.
    bool SetValue(const QString& Name, int Raw, double User);
    bool SetValue(const QString& Name, int Raw, double User, double FileUser);

    // The INI text a save writes for these values (as the items write it: user values as
    // numbers, sections in the order of their first key). Failed gets the names of the
    // parameters that cannot be written (a value without a user value, one file name
    // missing).
    QByteArray Text(QStringList* Failed = nullptr) const;

    // The settings in the order a load writes them.
    QList<const TParameter*> LoadOrder() const;
    // The bytes of the unit's memory a load writes, with the bits it writes in each.
    QMap<int, int> WrittenBits() const;
    // What a load of this set leaves in the written bits of Address (the other bits 0).
    int ByteAfterLoad(int Address) const;
    // The settings whose bits differ between what a load of this set and of Other leave in
    // the unit, in catalogue order. Settings not addressed by memory compare by their bits.
    QStringList Differences(const TParameterSet& Other) const;

    // The same parameters holding the same bits.
    bool operator==(const TParameterSet& Other) const;

private:
    QList<TParameter> m_parameters;
};
