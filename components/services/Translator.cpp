/*
 * Loads a language library, reads its language and string counts and its resources, and answers
 * text lookups from them. The public getters turn an index into a string id, let Lookup fetch the
 * text on the wide or 8-bit path, then convert the result or use a fallback. The counts and the
 * current language together determine the ids, so loading brings the language back into range.
 * SetString works on the same library file, which it unloads before writing and loads again
 * afterwards if it was loaded before.
 */
#include "Translator.h"

#include "TextArgument.h"

#include "CodePage.h"

#include <algorithm>

namespace {

constexpr int MaxCharacters = TTranslator::BufferSize - 1;

using TCountLanguages = void (*)(signed char*);
using TCountStrings = void (*)(int*);

// The system's 8-bit text of a wide text, at most MaxCharacters bytes, whole characters only.
QByteArray ToSystem8Bit(const QString& Text)
{
    QByteArray bytes = Text.toLocal8Bit();
    if (bytes.size() <= MaxCharacters)
        return bytes;
    QString t = Text;
    while (!t.isEmpty() && bytes.size() > MaxCharacters) {
        // The byte length per character depends on the system encoding, so the text is shortened
        // and converted again until it fits. Both halves of a surrogate pair go together.
        t.chop(t.size() >= 2 && t.back().isLowSurrogate() ? 2 : 1);
        bytes = t.toLocal8Bit();
    }
    return bytes;
}

} // namespace

TTranslator::TTranslator(QObject* Owner) : TComponent(Owner) {}

TTranslator::~TTranslator()
{
    FreeLanguageLibrary();
}

void TTranslator::SetDllName(const QString& Name)
{
    if (Name == m_dllName)
        return;
    m_dllName = Name;
    // Without a loaded library the new name only takes effect at the next load.
    if (IsLibraryLoaded())
        LoadLanguageLibrary();
}

bool TTranslator::LoadLanguageLibrary()
{
    // Unloading first resets both counts to 1, so a failed load leaves no counts from the previous
    // library.
    FreeLanguageLibrary();
    if (m_library.Load(m_dllName)) {
        if (auto count = reinterpret_cast<TCountLanguages>(m_library.Resolve("_MaxLanguages"))) {
            // The exported function writes through the pointer; starting at 1 keeps a usable count
            // if it writes nothing.
            signed char n = 1;
            count(&n);
            m_maxLanguages = n;
        }
        if (auto count = reinterpret_cast<TCountStrings>(m_library.Resolve("_MaxStrings"))) {
            int n = 1;
            count(&n);
            m_maxStrings = n;
        }
        // A library that reports no languages or strings would leave no valid language
        // and ids that run backwards: count it as one of each.
        m_maxLanguages = std::max<qint8>(m_maxLanguages, 1);
        m_maxStrings = std::max(m_maxStrings, 1);
        m_resources = TResourceDirectory::ReadModule(m_library);
        if (m_resources.IsEmpty()) // loaded through the system's search: find the file from the module
            if (const void* symbol = m_library.Resolve("_MaxStrings"))
                m_resources = TResourceDirectory::ReadModuleOf(symbol);
    }
    // This runs after a failed load too: the count is then 1, so the language becomes 0. With 3
    // languages, a current language of 5 becomes 2.
    if (m_linguaCorrente >= m_maxLanguages)
        m_linguaCorrente = m_maxLanguages - 1;
    return IsLibraryLoaded();
}

// The current language is left alone, so SetString can unload and reload the library without
// losing it.
void TTranslator::FreeLanguageLibrary()
{
    m_library.Unload();
    m_resources = TResourceDirectory();
    m_maxLanguages = 1;
    m_maxStrings = 1;
}

void TTranslator::SetUnicodeMode(bool Flag)
{
    // The platform's wide lookup always exists: there is no fallback library to load.
    m_isUnicode = Flag;
}

void TTranslator::SetLinguaCorrente(int Language)
{
    // A language out of range is ignored and the old one kept; with no library loaded, only 0 is
    // accepted.
    if (Language >= 0 && Language < m_maxLanguages)
        m_linguaCorrente = Language;
}

bool TTranslator::SetCodePage(int CodePage)
{
    if (!IsValidCodePage(CodePage))
        return false;
    m_codePage = CodePage;
    return true;
}

void TTranslator::SetCharset(int Charset)
{
    static constexpr int Known[] = {0, 1, 2, 77, 128, 129, 130, 134, 136, 161, 162, 163, 177, 178, 186, 204, 222, 238, 255};
    if (std::find(std::begin(Known), std::end(Known), Charset) != std::end(Known))
        m_charset = Charset;
}

TTranslator::TLookup TTranslator::Lookup(qint64 Id) const
{
    TLookup r;
    r.Wide = m_isUnicode;
    // The check comes before the narrowing to 32 bits, where an id of -1 would wrap to 4294967295.
    if (Id < 0 || Id > qint64(0xffffffffu))
        return r;
    QString text = FindStringResource(m_resources, quint32(Id));
    // If the 254th unit is the first half of a surrogate pair, the cut falls one unit earlier, at
    // 253, so no half character remains.
    if (text.size() > MaxCharacters)
        text.truncate(text[MaxCharacters - 1].isHighSurrogate() ? MaxCharacters - 1 : MaxCharacters);
    if (r.Wide) {
        r.WideText = text;
        // An empty text counts as not found, so callers give their fallback for it.
        r.Found = !text.isEmpty();
    } else {
        r.AnsiText = ToSystem8Bit(text);
        r.Found = !r.AnsiText.isEmpty();
    }
    return r;
}

QString TTranslator::ToWide(const TLookup& Found) const
{
    return Found.Wide ? Found.WideText : QString::fromLocal8Bit(Found.AnsiText);
}

QByteArray TTranslator::ToCodePage(const TLookup& Found) const
{
    return Found.Wide ? WideCharToMultiByte(m_codePage, Found.WideText, MaxCharacters) : Found.AnsiText;
}

// Without a handler, or with one that leaves the text alone, the result is empty.
QString TTranslator::DoMissingString(int Index)
{
    QString text;
    if (OnMissingString)
        OnMissingString(this, Index, text);
    return text;
}

QString TTranslator::GetString(int Index, int Len)
{
    const TLookup found = Lookup(StringId(Index));
    return Cut(found.Found ? ToWide(found) : DoMissingString(Index), Len);
}

QString TTranslator::GetString(int Index, const QString& Default, int Len)
{
    const TLookup found = Lookup(StringId(Index));
    return Cut(found.Found ? ToWide(found) : Default, Len);
}

QString TTranslator::GetFirstString(int Language)
{
    if (Language < 0 || Language >= m_maxLanguages)
        return DoMissingString(0);
    // The id is built from the given language, not the current one: language 2 with 500 strings
    // per language reads id 1000.
    const TLookup found = Lookup(qint64(Language) * m_maxStrings);
    return found.Found ? ToWide(found) : DoMissingString(0);
}

// Len limits the text before the argument goes in, so the result can be longer than Len.
QString TTranslator::GetComposedString(int Index, const QString& Arg, int Len)
{
    return WithArgument(GetString(Index, Len), Arg);
}

QString TTranslator::GetComposedString(int Index, const QString& Default, const QString& Arg, int Len)
{
    return WithArgument(GetString(Index, Default, Len), Arg);
}

QByteArray TTranslator::GetStringCP(int Index)
{
    const TLookup found = Lookup(StringId(Index));
    return found.Found ? ToCodePage(found) : DoMissingString(Index).toLocal8Bit();
}

QByteArray TTranslator::GetStringCP(int Index, const QByteArray& Default)
{
    const TLookup found = Lookup(StringId(Index));
    return found.Found ? ToCodePage(found) : Default;
}

QByteArray TTranslator::GetFirstStringCP(int Language)
{
    if (Language < 0 || Language >= m_maxLanguages)
        return DoMissingString(0).toLocal8Bit();
    const TLookup found = Lookup(qint64(Language) * m_maxStrings);
    return found.Found ? ToCodePage(found) : DoMissingString(0).toLocal8Bit();
}

bool TTranslator::SetString(int Index, const QString& Text, int Language)
{
    // Remembered so that a library loaded only for this call does not stay loaded.
    const bool wasLoaded = IsLibraryLoaded();
    if (!wasLoaded && !LoadLanguageLibrary())
        return false;
    // A negative index would land in another language's texts.
    if (Index < 0 || Index >= m_maxStrings || Language >= m_maxLanguages) {
        if (!wasLoaded)
            FreeLanguageLibrary();
        return false;
    }
    // This must precede the id computation, since StringId uses the current language. The change
    // stays even if the write fails.
    if (Language >= 0)
        SetLinguaCorrente(Language);

    // String tables are stored in blocks of 16, numbered from 1. With 100 strings per language,
    // language 1 and index 5 give id 105, block 7, first id 96 and slot 9.
    const qint64 id = StringId(Index);
    const qint64 block = id / 16 + 1;
    const qint64 first = (block - 1) * 16;
    TStringBlock texts;
    // GetString adds the language's base id, so it is subtracted here. The index may be negative
    // where the block begins in the previous language: id 96 is index -4 in the example.
    for (int slot = 0; slot < 16; ++slot)
        texts[slot] = first + slot == id ? Text : GetString(int(first + slot - StringId(0)), 0);
    const QByteArray data = EncodeStringBlock(texts);
    const QString fileName = m_library.FileName();

    FreeLanguageLibrary(); // its file is about to be rewritten
    TResourceUpdate update;
    bool ok = !data.isEmpty() && update.Begin(fileName);
    if (ok)
        ok = update.Replace({TResourceName(RT_STRING), TResourceName(quint32(block)), LANG_ENGLISH_US, data})
             && update.Commit();
    // The load stands first in the condition so that it runs even when the write failed.
    if (wasLoaded)
        ok = LoadLanguageLibrary() && ok;
    return ok;
}
