#include "ProgramFontConfig.h"

#include <fontconfig/fontconfig.h>

namespace {

constexpr char kWithoutType1[] = R"(<?xml version="1.0"?>
<fontconfig>
  <selectfont><rejectfont><pattern><patelt name="fontformat"><string>Type 1</string></patelt></pattern></rejectfont></selectfont>
</fontconfig>
)";

} // namespace

FcConfig* LoadProgramFontConfig()
{
    FcConfig* config = FcInitLoadConfig();
    if (!config)
        return nullptr;
    // The rule goes in before the font list is built: the rejected fonts never enter it.
    if (!FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(kWithoutType1), FcFalse)
        || !FcConfigBuildFonts(config)) {
        FcConfigDestroy(config);
        return nullptr;
    }
    return config;
}
