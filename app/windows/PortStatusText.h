#pragma once
// The port text of the main and configuration windows' status bars: the port's name and the
// adapter behind it ("PORT: USB - FTDI FT232R USB UART (A50285BI)", "PORT: USB - /dev/pts/3").
#include <QString>

class TQorConnection;

QString PortStatusText(const TQorConnection* Connection, int Port);
