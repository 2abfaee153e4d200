#pragma once
// The platform's font list read on a thread of its own while the start builds the data module
// and the main window: the first text to be measured (the main window's status bar) would
// otherwise wait for it on the UI thread. The font database is safe to use from any thread;
// a font wanted before the list is complete waits for it there.
//
// Made right after the application object; its end waits for the thread, before the
// application object goes.

#include "BackgroundWork.h"

class TFontDatabaseWarmUp
{
public:
    TFontDatabaseWarmUp();

private:
    TBackgroundWork m_work;
};
