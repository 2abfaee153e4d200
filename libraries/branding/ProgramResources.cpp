/*
 * Loads an embedded resource whole into a byte array the caller owns.
 */
#include "ProgramResources.h"

#include <QFile>

QByteArray ProgramResource(const char* Path)
{
    QFile f(QString::fromLatin1(Path));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
