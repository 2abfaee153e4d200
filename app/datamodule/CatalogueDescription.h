#pragma once
// The text description of the data module's components (Catalogue.txt): one line per
// component in creation order, "<class> <name> | <property> = <value> | ...", lines that
// begin with blanks continuing the one before, "#" comments, and "common <class> | ..." lines
// whose properties every later component of that class gets first.

#include <QList>
#include <QPair>
#include <QString>

struct TComponentDescription
{
    QString ClassName;
    QString Name;
    QList<QPair<QString, QString>> Properties; // in the order to set them
    int Line = 0;                              // first line in the description
};

// Parses Text; on a malformed line returns false with Error naming the line.
bool ParseCatalogueDescription(const QString& Text, QList<TComponentDescription>& Components,
                               QString& Error);

// The description compiled into the program.
QString CatalogueDescriptionText();
