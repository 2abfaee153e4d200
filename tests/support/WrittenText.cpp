/*
 * Hands the writer a temporary file, rewinds it, since C needs repositioning between writing and
 * reading, and returns the bytes.
 */
#include "WrittenText.h"

std::string WrittenText(const std::function<bool(std::FILE*)>& Write, bool* Result)
{
    std::FILE* f = std::tmpfile();
    if (!f)
        return "<no temporary file>";
    const bool ok = Write(f);
    if (Result)
        *Result = ok;
    std::rewind(f);
    std::string text;
    for (int ch; (ch = std::fgetc(f)) != EOF;)
        text += char(ch);
    std::fclose(f);
    return text;
}
