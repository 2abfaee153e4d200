// The program's font configuration: the system's fonts less the Type 1 ones, the design's
// substitutes found among the others.
#include "ProgramFontConfig.h"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

struct TConfigRelease
{
    void operator()(FcConfig* c) const { FcConfigDestroy(c); }
};
using TConfig = std::unique_ptr<FcConfig, TConfigRelease>;

// The fonts of a configuration, of one format or of all.
int FontCount(FcConfig* Config, const char* Format)
{
    FcPattern* pattern = FcPatternCreate();
    if (Format)
        FcPatternAddString(pattern, FC_FONTFORMAT, reinterpret_cast<const FcChar8*>(Format));
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, nullptr);
    FcFontSet* fonts = FcFontList(Config, pattern, objects);
    const int n = fonts ? fonts->nfont : -1;
    if (fonts)
        FcFontSetDestroy(fonts);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return n;
}

// The format of the font a configuration gives for a request such as "Arial:bold".
std::string MatchedFormat(FcConfig* Config, const char* Request)
{
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(Request));
    FcConfigSubstitute(Config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(Config, pattern, &result);
    std::string format;
    FcChar8* value = nullptr;
    if (match && FcPatternGetString(match, FC_FONTFORMAT, 0, &value) == FcResultMatch)
        format = reinterpret_cast<const char*>(value);
    if (match)
        FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return format;
}

TEST(ProgramFontConfigTest, HoldsTheSystemsFontsLessTheType1Ones)
{
    const TConfig system(FcInitLoadConfigAndFonts());
    const TConfig program(LoadProgramFontConfig());
    ASSERT_TRUE(system && program);
    const int type1 = FontCount(system.get(), "Type 1");
    EXPECT_EQ(FontCount(program.get(), "Type 1"), 0);
    EXPECT_EQ(FontCount(program.get(), nullptr), FontCount(system.get(), nullptr) - type1);
    EXPECT_GT(FontCount(program.get(), nullptr), 0);
    // The design's faces still find a substitute, in another format.
    for (const char* request : {"Arial:bold", "Tahoma:bold", "Bookman Old Style:bold:italic"}) {
        const std::string format = MatchedFormat(program.get(), request);
        EXPECT_FALSE(format.empty()) << request;
        EXPECT_NE(format, "Type 1") << request;
    }
    if (type1 == 0)
        GTEST_SKIP() << "the system has no Type 1 font to leave out";
}

} // namespace
