#pragma once
// The connection state as the status bars show it: the language library's text, or without
// one the program's own Italian, so that the bar never says the opposite of the state.

#include <QString>

class TSerialDataModule;

QString ConnectionStateText(const TSerialDataModule* DataModule, bool Connected);
