#pragma once
// The parameters as the windows group them: the configuration window's three pages, the
// software configuration window's four tabs, then every other parameter. Each parameter
// appears once, under the first window that shows it, with that window's caption.

#include <QList>
#include <QString>

class TSerialDataModule;
class TQorNumber;

struct TParameterGroupEntry
{
    TQorNumber* Parameter;
    int Caption; // language text of its caption; -1: it has none (its catalogue name is shown)
};

struct TParameterGroup
{
    int Title; // language text of the page's or tab's title
    QList<TParameterGroupEntry> Entries;
};

// The configuration window's pages: their titles and the items their controls are bound to.
struct TConfigPage
{
    int Title;
    QList<const char*> Items;
};
const QList<TConfigPage>& ConfigWindowPages();

// Title of the group of the parameters that no window shows in a field of their own.
constexpr int OTHER_PARAMETERS_TITLE = 295;

// Every setting parameter of DataModule (command items left out), grouped.
QList<TParameterGroup> ParameterGroups(TSerialDataModule& DataModule);
