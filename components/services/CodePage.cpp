/*
 * Converts UTF-16 text to a Windows code page through iconv. The number is first mapped to an
 * iconv name, and TIconv then opens a converter for that name and closes it again at the end of
 * its scope. A code page counts as valid exactly when this opening succeeds, so validity depends
 * on the iconv of the machine.
 */
#include "CodePage.h"

#include <iconv.h>

#include <cerrno>

namespace {

class TIconv
{
public:
    // An empty name is turned into the failed handle here, because iconv_open may take "" as the
    // character set of the current locale.
    explicit TIconv(const QByteArray& To) : m_cd(To.isEmpty() ? iconv_t(-1) : iconv_open(To.constData(), "UTF-16LE")) {}
    ~TIconv()
    {
        if (IsOpen())
            iconv_close(m_cd);
    }
    // A copy would close the same handle a second time.
    TIconv(const TIconv&) = delete;
    TIconv& operator=(const TIconv&) = delete;
    bool IsOpen() const { return m_cd != iconv_t(-1); }
    iconv_t Handle() const { return m_cd; }

private:
    iconv_t m_cd;
};

} // namespace

QByteArray IconvCodePageName(int CodePage)
{
    switch (CodePage) {
    case 65001: return "UTF-8";
    case 65000: return "UTF-7";
    case 20127: return "ASCII";
    case 20866: return "KOI8-R";
    case 21866: return "KOI8-U";
    case 10000: return "MACINTOSH";
    case 20932: return "EUC-JP";
    case 51949: return "EUC-KR";
    case 54936: return "GB18030";
    default: break;
    }
    // The part number is the distance from 28590: 28605 gives "ISO-8859-15". Numbers in the gaps,
    // such as 28604, go on to the "CP" rule below, and iconv decides whether it knows them.
    if ((CodePage >= 28591 && CodePage <= 28599) || CodePage == 28603 || CodePage == 28605)
        return "ISO-8859-" + QByteArray::number(CodePage - 28590);
    // The remaining Windows and DOS code pages share their number with iconv's "CPnnn",
    // written with at least three digits (37 is "CP037").
    if (CodePage >= 37 && CodePage <= 65535 && CodePage != 1200 && CodePage != 1201)
        return "CP" + QByteArray::number(CodePage).rightJustified(3, '0');
    return {};
}

bool IsValidCodePage(int CodePage)
{
    return TIconv(IconvCodePageName(CodePage)).IsOpen();
}

QByteArray WideCharToMultiByte(int CodePage, const QString& Text, int MaxBytes)
{
    TIconv cv(IconvCodePageName(CodePage));
    if (!cv.IsOpen() || MaxBytes <= 0)
        return {};
    QByteArray out;
    // One character at a time, so that a character that does not fit or does not exist is
    // handled on its own.
    for (qsizetype i = 0; i < Text.size();) {
        // A surrogate pair goes to iconv as one character of two units. A lone surrogate is passed
        // by itself, is refused and ends as "?".
        const qsizetype units = (Text[i].isHighSurrogate() && i + 1 < Text.size() && Text[i + 1].isLowSurrogate()) ? 2 : 1;
        char in[4];
        for (qsizetype k = 0; k < units; ++k) {
            const char16_t u = Text[i + k].unicode();
            // Low byte first on every machine, to match the "UTF-16LE" the converter was opened
            // with: U+20AC becomes AC 20.
            in[2 * k] = char(u & 0xff);
            in[2 * k + 1] = char(u >> 8);
        }
        char buffer[16];
        char* src = in;
        size_t srcLeft = size_t(units * 2);
        char* dst = buffer;
        size_t dstLeft = sizeof buffer;
        QByteArray piece;
        if (iconv(cv.Handle(), &src, &srcLeft, &dst, &dstLeft) == size_t(-1)) {
            // Puts the converter back into its initial state, so that the failed character does
            // not affect the next one.
            iconv(cv.Handle(), nullptr, nullptr, nullptr, nullptr);
            piece = "?";
        } else {
            piece = QByteArray(buffer, qsizetype(sizeof buffer - dstLeft));
        }
        // Conversion ends at the first character that does not fit, even if a shorter one follows.
        // With MaxBytes 4 and two bytes written, a three-byte UTF-8 character leaves the result at
        // two bytes.
        if (out.size() + piece.size() > MaxBytes)
            break;
        out += piece;
        i += units;
    }
    return out;
}
