#include "FontDatabaseWarmUp.h"

#include "ProgramFontConfig.h"

#include <QFontDatabase>

#include <fontconfig/fontconfig.h>

namespace {

void ReadFontConfiguration()
{
    FcConfig* config = LoadProgramFontConfig();
    const bool current = config && FcConfigSetCurrent(config);
    // The current configuration holds a reference of its own.
    if (config)
        FcConfigDestroy(config);
    // Without it, the system's configuration as it stands.
    if (!current)
        FcInit();
}

} // namespace

TFontConfigWarmUp::TFontConfigWarmUp() : m_work("FontConfigWarmUp", ReadFontConfiguration) {}

TFontDatabaseWarmUp::TFontDatabaseWarmUp(TFontConfigWarmUp& Config)
{
    // Before any font is used: Qt's own FcInit then finds the configuration in place.
    Config.Wait();
    m_work = std::make_unique<TBackgroundWork>("FontDatabaseWarmUp", [] { QFontDatabase::families(); });
}
