/*
 * Lists the font families on a background thread and discards the result.
 */
#include "FontDatabaseWarmUp.h"

#include <QFontDatabase>

TFontDatabaseWarmUp::TFontDatabaseWarmUp() : m_work("FontDatabaseWarmUp", [] { QFontDatabase::families(); }) {}
