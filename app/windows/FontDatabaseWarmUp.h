#pragma once
// The platform's font list read on threads of their own while the start goes on: the first
// text to be measured (the main window's status bar) would otherwise wait for it on the UI
// thread. Most of its cost is fontconfig reading its configuration and caches (the program's
// configuration, ProgramFontConfig.h), which needs no application object: that part starts
// before the application object connects to the display (some ten milliseconds), Qt's list
// from it once the object exists. The font database is safe to use from any thread; a font
// wanted before the list is complete waits for it there.
//
// TFontConfigWarmUp is made before the application object, TFontDatabaseWarmUp right after
// it; their ends wait for their threads, the database's before the application object goes.

#include "BackgroundWork.h"

#include <memory>

class TFontConfigWarmUp
{
public:
    TFontConfigWarmUp();
    void Wait() { m_work.Wait(); }

private:
    TBackgroundWork m_work;
};

class TFontDatabaseWarmUp
{
public:
    explicit TFontDatabaseWarmUp(TFontConfigWarmUp& Config);

private:
    std::unique_ptr<TBackgroundWork> m_work;
};
