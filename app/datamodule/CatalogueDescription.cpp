/*
 * Loads the component description compiled into the program as a Qt resource and turns such a text
 * into a list of component records. Parsing runs in two passes: physical lines are first joined
 * into logical ones, then each logical line is cut at "|" into a head and its properties. Common
 * lines fill a table that later lines of the same class draw on, so the order of lines matters.
 * The result reaches the caller only when the whole text has parsed.
 */
#include "CatalogueDescription.h"

#include <QFile>
#include <QHash>
#include <QStringList>

// Q_INIT_RESOURCE declares a function, so it has to be expanded outside any namespace; this helper
// keeps it at global scope.
static void InitCatalogueResource()
{
    Q_INIT_RESOURCE(Catalogue);
}

QString CatalogueDescriptionText()
{
    InitCatalogueResource();
    QFile f(QStringLiteral(":/corvina/Catalogue.txt"));
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

bool ParseCatalogueDescription(const QString& Text, QList<TComponentDescription>& Components,
                               QString& Error)
{
    // Join continuation lines first, remembering where each logical line began.
    QList<QPair<int, QString>> logical;
    const QStringList lines = Text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // Tested before the indentation, so an indented comment or a blank line neither continues
        // a logical line nor ends one.
        if (line.trimmed().isEmpty() || line.trimmed().startsWith(QLatin1Char('#')))
            continue;
        if (line.front().isSpace()) {
            if (logical.isEmpty()) {
                Error = QStringLiteral("line %1: continuation without a line to continue").arg(i + 1);
                return false;
            }
            logical.last().second += QLatin1Char(' ') + line.trimmed();
            continue;
        }
        logical.append({i + 1, line.trimmed()});
    }

    QHash<QString, QList<QPair<QString, QString>>> common;
    QList<TComponentDescription> result;
    for (const auto& [lineNo, text] : logical) {
        const QStringList cells = text.split(QLatin1Char('|'));
        const QStringList head = cells.first().simplified().split(QLatin1Char(' '));
        if (head.size() != 2 || head[0].isEmpty() || head[1].isEmpty()) {
            Error = QStringLiteral("line %1: expected \"<class> <name>\"").arg(lineNo);
            return false;
        }
        QList<QPair<QString, QString>> props;
        for (int c = 1; c < cells.size(); ++c) {
            const QString cell = cells[c];
            // Only the first "=" splits: "Text = a=b" gives the name Text and the value a=b.
            const int eq = cell.indexOf(QLatin1Char('='));
            if (eq < 0) {
                Error = QStringLiteral("line %1: \"%2\" is not \"<property> = <value>\"")
                            .arg(lineNo).arg(cell.trimmed());
                return false;
            }
            const QString name = cell.left(eq).trimmed();
            if (name.isEmpty() || name.contains(QLatin1Char(' '))) {
                Error = QStringLiteral("line %1: bad property name \"%2\"").arg(lineNo).arg(name);
                return false;
            }
            props.append({name, cell.mid(eq + 1).trimmed()});
        }
        if (head[0] == QLatin1String("common")) {
            common[head[1]] = props;
            continue;
        }
        for (const TComponentDescription& d : result)
            if (d.Name == head[1]) {
                Error = QStringLiteral("line %1: %2 is described twice").arg(lineNo).arg(head[1]);
                return false;
            }
        TComponentDescription d;
        d.ClassName = head[0];
        d.Name = head[1];
        // Common properties come first; one repeated on the component's own line stays in the list
        // twice, its own value later.
        d.Properties = common.value(d.ClassName) + props;
        d.Line = lineNo;
        result.append(d);
    }
    Components = result;
    return true;
}
