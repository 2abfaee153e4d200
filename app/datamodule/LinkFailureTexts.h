#pragma once
// The technical texts of failures on the link, in English as the other technical messages of
// the data module. Lists of parameter names follow them, one name per line.

#include <QString>

inline QString LinkErrorCaption() { return QStringLiteral("Comunication Error"); }
inline QString UnreadItemsText() { return QStringLiteral("It was impossible to read the following data from the ECU:\n"); }
inline QString UnconvertibleItemsText()
{
    return QStringLiteral("The ECU holds values the program cannot show for the following data:\n");
}
inline QString UnitLostText()
{
    return QStringLiteral("The ECU was lost during the load: the following data did not reach it:\n");
}
inline QString NotWrittenText() { return QStringLiteral("The following data did not reach the ECU:\n"); }
inline QString DifferentText()
{
    return QStringLiteral("Read back from the ECU, the following data differ from those loaded:\n");
}
inline QString DifferentCountText(int Count)
{
    return QStringLiteral("Parameters that differ from those loaded, read back from the ECU: %1").arg(Count);
}
inline QString NotReadBackCountText(int Count)
{
    return QStringLiteral("Parameters that could not be read back from the ECU: %1").arg(Count);
}
inline QString NotReadBackText()
{
    return QStringLiteral("It was impossible to read back the following data from the ECU:\n");
}
inline QString ReadBackText() { return QStringLiteral("Checking the data in the ECU, please wait..."); }
// Details of a connect failure; %1 is the device.
inline QString DeviceInUseText() { return QStringLiteral("The device %1 is in use by another program."); }
