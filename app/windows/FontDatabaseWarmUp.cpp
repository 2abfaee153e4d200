#include "FontDatabaseWarmUp.h"

#include "ProgramFontConfig.h"

#include <QFontDatabase>

#include <fontconfig/fontconfig.h>

namespace {

void ReadFontConfiguration()
{
    FcConfig* config = LoadProgramFontConfig();
    // Without it, the system's configuration as it stands.
    if (!config || !FcConfigSetCurrent(config)) {
        if (config)
            FcConfigDestroy(config);
        FcInit();
        return;
    }
    // The current configuration holds a reference of its own.
    FcConfigDestroy(config);
}

} // namespace

TFontConfigWarmUp::TFontConfigWarmUp() : m_work("FontConfigWarmUp", ReadFontConfiguration) {}

TFontDatabaseWarmUp::TFontDatabaseWarmUp(TFontConfigWarmUp& Config)
{
    // Before any font is used: Qt's own FcInit then finds the configuration in place.
    Config.Wait();
    m_work = std::make_unique<TBackgroundWork>("FontDatabaseWarmUp", [] { QFontDatabase::families(); });
}
