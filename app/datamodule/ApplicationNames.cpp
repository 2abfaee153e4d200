/*
 * Sets Qt's process-wide names, from which QStandardPaths derives per-application folders.
 */
#include "ApplicationNames.h"

#include <QCoreApplication>

void SetApplicationNames()
{
    QCoreApplication::setOrganizationName(QStringLiteral("qor srl"));
    QCoreApplication::setApplicationName(QStringLiteral("Corvina"));
}
