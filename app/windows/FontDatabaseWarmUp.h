#pragma once
// The platform's font list read on a thread of its own while the start builds the data module
// and the main window: the first text to be measured (the main window's status bar) would
// otherwise wait for it on the UI thread. The font database is safe to use from any thread;
// a font wanted before the list is complete waits for it there.
//
// Made right after the application object; its end waits for the thread, before the
// application object goes.

#include <memory>

class QThread;

class TFontDatabaseWarmUp
{
public:
    TFontDatabaseWarmUp();
    ~TFontDatabaseWarmUp();
    TFontDatabaseWarmUp(const TFontDatabaseWarmUp&) = delete;
    TFontDatabaseWarmUp& operator=(const TFontDatabaseWarmUp&) = delete;

private:
    std::unique_ptr<QThread> m_thread;
};
