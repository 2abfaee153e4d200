#pragma once
// The software configuration window's fields: for every setting whose caption in the language
// library plainly names the same setting as a catalogue item's file key, the tab, the caption
// and the item. docs/software-configuration.md gives the reason of every match and of every
// caption left without one.

#include <QList>

enum TSoftwareTab {
    stPower,   // text 108
    stOthers,  // text 109
    stIdle,    // text 110
    stCruise,  // text 111
    stSoftwareTabCount
};

// The language text of a tab's title.
int SoftwareTabTitle(TSoftwareTab Tab);

struct TSoftwareField
{
    TSoftwareTab Tab;
    int Caption;             // language text of the field's caption
    const char* ObjectName;  // the value edit's object name
    const char* Item;        // the catalogue item it is bound to
};

const QList<TSoftwareField>& SoftwareFields();

// Captions of the software settings with no field of their own. They are listed on the
// all-parameters tab, where every parameter and every bit can be set.
// Options whose bit in a flag byte is not known:
const QList<int>& UnknownOptionCaptions();
// Settings that no item's file key plainly names:
const QList<int>& UnmatchedSettingCaptions();
