/*
 * Parses INI text into sections that keep their lines in order, serves reads and writes from
 * memory, and turns the content back into text for a block or a file. Blocks, byte views and
 * string lists all pass through AddTextLine, which fills the current section. m_sections owns the
 * sections and m_index points to the first of each name; within a section, m_spans cuts m_text
 * into lines and m_slots leads from a name to a line number. Removing a section or line makes
 * these tables stale, so they are rebuilt each time. Changes reach the caller's block through
 * UpdateFile.
 */
#include "MemIniData.h"

#include "LittleEndian.h"
#include "TrimControl.h"

#include <QSaveFile>

#include <cstring>

namespace {

// Used in two ways: sections of up to 8 lines have no table, and the first table gets 4 times as
// many slots, 32. It must be a power of two, because slots are chosen with a mask of size - 1.
constexpr size_t kFirstSlots = 8;

} // namespace

// A null view means the line has no "=". A line such as "=x" gives an empty view that is not null,
// so it does have a name, the empty one.
QStringView TMemIniSection::NameOf(QStringView Line)
{
    const qsizetype eq = Line.indexOf(u'=');
    return eq < 0 ? QStringView() : Line.left(eq);
}

// Names that SameName takes as equal need equal hashes, or a lookup would start at the wrong slot;
// hence the folding when letter case is ignored ('A', 0x41, is hashed as 0x61). The ASCII branch
// spares the Unicode lookup for ordinary names.
quint32 TMemIniSection::HashOf(QStringView Name) const
{
    quint32 h = 2166136261u; // FNV-1a over the (folded) UTF-16 units
    for (const QChar c : Name) {
        char16_t u = c.unicode();
        if (!m_caseSensitive)
            u = u < 0x80 ? (u >= u'A' && u <= u'Z' ? char16_t(u + 32) : u) : QChar::toCaseFolded(u);
        h = (h ^ u) * 16777619u;
    }
    return h;
}

bool TMemIniSection::SameName(QStringView A, QStringView B) const
{
    return A.size() == B.size() && A.compare(B, m_caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0;
}

qsizetype TMemIniSection::IndexOfName(QStringView Ident) const
{
    if (m_slots.empty()) {
        // A short section is searched line by line; the table comes with more lines.
        for (qsizetype i = 0; i < Count(); ++i) {
            const QStringView name = NameOf(Line(i));
            if (!name.isNull() && SameName(name, Ident))
                return i;
        }
        return -1;
    }
    const quint32 hash = HashOf(Ident);
    const size_t mask = m_slots.size() - 1;
    // The search ends at the first free slot. That works because the table is at most half full
    // and single slots are not freed: Remove rebuilds the whole table instead.
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const TSlot& slot = m_slots[i];
        if (slot.Line == 0)
            return -1;
        // The hash is compared first, so the text is read only for likely matches.
        if (slot.Hash == hash && SameName(NameOf(Line(slot.Line - 1)), Ident))
            return slot.Line - 1;
    }
}

// Doubles the table and places each entry again, since its slot depends on the mask. The stored
// hashes are enough for this: the entries already have distinct names, so no text is compared.
void TMemIniSection::Grow()
{
    std::vector<TSlot> old(std::max(kFirstSlots, m_slots.size() * 2));
    old.swap(m_slots);
    const size_t mask = m_slots.size() - 1;
    for (const TSlot& s : old) {
        if (s.Line == 0)
            continue;
        size_t i = s.Hash & mask;
        while (m_slots[i].Line != 0)
            i = (i + 1) & mask;
        m_slots[i] = s;
    }
}

void TMemIniSection::Enter(qsizetype Index)
{
    if (m_slots.empty()) {
        if (Count() <= qsizetype(kFirstSlots))
            return; // searched line by line
        // The table at last: every line so far, in order, so the first of each name stays.
        m_slots.resize(kFirstSlots * 4);
        m_entered = 0;
        // This recursion goes one level deep, as m_slots is no longer empty. When Rehash calls
        // with Index 0 the loop does nothing, and Rehash itself enters the later lines.
        for (qsizetype i = 0; i < Index; ++i)
            Enter(i);
    }
    const QStringView name = NameOf(Line(Index));
    if (name.isNull())
        return; // a line without "=" has no name to be found by
    // Keeps at least half of the slots free, which also guarantees that the probing loops end.
    // With 32 slots, the 17th name (34 > 32) brings the table to 64.
    if (size_t(m_entered + 1) * 2 > m_slots.size())
        Grow();
    const quint32 hash = HashOf(name);
    const size_t mask = m_slots.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        TSlot& slot = m_slots[i];
        if (slot.Line == 0) {
            slot = {quint32(Index + 1), hash};
            ++m_entered;
            return;
        }
        // An earlier line already has this name and keeps it, so lookups find the first of several
        // equal keys.
        if (slot.Hash == hash && SameName(NameOf(Line(slot.Line - 1)), name))
            return;
    }
}

// Needed when line numbers shift or the comparison of names changes. A section that has shrunk to
// 8 lines or fewer ends up without a table and is searched line by line again.
void TMemIniSection::Rehash()
{
    m_slots.clear();
    m_entered = 0;
    for (qsizetype i = 0; i < Count(); ++i)
        Enter(i);
}

// Closes an append: the text from Start to the end of m_text becomes the last line. The span must
// be stored before Enter, which reads the line through it.
void TMemIniSection::Added(qsizetype Start)
{
    m_spans.push_back({quint32(Start), quint32(m_text.size() - Start)});
    Enter(Count() - 1);
}

void TMemIniSection::Append(QStringView Line)
{
    const qsizetype start = m_text.size();
    m_text.append(Line);
    Added(start);
}

void TMemIniSection::Append(QStringView Name, QStringView Value)
{
    const qsizetype start = m_text.size();
    m_text.append(Name).append(u'=').append(Value);
    Added(start);
}

// The line keeps its index, and its name must stay equal under SameName, because the hash table is
// not touched. A line that fits is written over the old one; a longer one moves to the end of
// m_text and leaves its old place unused.
void TMemIniSection::Replace(qsizetype Index, QStringView Line)
{
    TSpan& span = m_spans[size_t(Index)];
    if (Line.size() <= span.Length) {
        m_unused += span.Length - Line.size();
        std::copy(Line.begin(), Line.end(), m_text.begin() + span.Start);
        span.Length = quint32(Line.size());
        return;
    }
    m_unused += span.Length;
    span.Start = quint32(m_text.size());
    span.Length = quint32(Line.size());
    m_text.append(Line);
    // Example: "a=1" replaced by "a=12" leaves 3 of 7 characters unused, and 3 > 3 fails.
    // Replacing that by "a=123" leaves 7 of 12 unused, and 7 > 6 packs the text down to 5
    // characters.
    if (m_unused > m_text.size() / 2) {
        // Mostly rewritten lines: keep only what the lines hold.
        QString text;
        text.reserve(m_text.size() - m_unused);
        for (TSpan& s : m_spans) {
            const qsizetype start = text.size();
            text.append(QStringView(m_text).mid(s.Start, s.Length));
            s.Start = quint32(start);
        }
        m_text = std::move(text);
        m_unused = 0;
    }
}

// The characters stay in m_text, counted as unused, until Replace packs it. The table is rebuilt
// because all later lines move up by one and a later line of the same name may now be the first.
void TMemIniSection::Remove(qsizetype Index)
{
    m_unused += m_spans[size_t(Index)].Length;
    m_spans.erase(m_spans.begin() + Index);
    Rehash();
}

void TMemIniSection::SetCaseSensitive(bool Flag)
{
    m_caseSensitive = Flag;
    Rehash();
}

QStringList TMemIniSection::Lines() const
{
    QStringList lines;
    lines.reserve(Count());
    for (qsizetype i = 0; i < Count(); ++i)
        lines.append(Line(i).toString());
    return lines;
}

TMemIniData::TMemIniData(char** Block, qsizetype BlockSize)
    : TCustomIniFile(QString()), m_block(Block), m_blockSize(BlockSize)
{
    LoadValues();
}

TMemIniData::~TMemIniData() = default;

TMemIniData::TMemIniData(QByteArrayView Text) : TCustomIniFile(QString()), m_block(nullptr), m_blockSize(0)
{
    LoadText(Text);
}

// Drops the present content in every case, including changes not yet written by UpdateFile. The
// block pointer is read anew, but the size is the one from the constructor or the last UpdateFile,
// so a block put in its place must hold at least that many bytes.
void TMemIniData::LoadValues()
{
    if (!m_block || !*m_block) {
        Clear();
        return;
    }
    const char* b = *m_block;
    const qint64 length = LengthPrefixOf(b, m_blockSize);
    if (length < 0) {
        Clear(); // damaged block: nothing is read from it
        return;
    }
    // The text ends at its length or at a NUL, whichever comes first.
    const char* text = b + 4;
    const void* nul = std::memchr(text, 0, size_t(length));
    LoadText(QByteArrayView(text, nul ? static_cast<const char*>(nul) - text : length));
}

void TMemIniData::LoadText(QByteArrayView Text)
{
    // Line by line (CR LF, CR or LF; a last line without an end counts), each 8-bit line
    // widened into one buffer that is used again: the text is never held whole as a list.
    Clear();
    TMemIniSection* current = nullptr;
    QString line;
    qsizetype start = 0;
    const qsizetype size = Text.size();
    // Runs one step past the last character, so that a last line without a line end is taken too.
    for (qsizetype i = 0; i <= size; ++i) {
        if (i < size && Text[i] != '\r' && Text[i] != '\n')
            continue;
        // The text ended with a line end, so no further line is waiting: after "a\r\n" both start
        // and i are 3.
        if (i == size && start == size)
            break;
        line = QLatin1StringView(Text.data() + start, i - start);
        AddTextLine(line, current);
        if (i < size && Text[i] == '\r' && i + 1 < size && Text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
}

// Lines are trimmed first, so an indented header or comment is still recognised. Current is
// changed by a header and carried by the caller from line to line. Comments and empty lines are
// dropped and do not return when the content is written.
void TMemIniData::AddTextLine(QStringView Line, TMemIniSection*& Current)
{
    const QStringView s = TrimControlView(Line);
    if (s.isEmpty() || s.startsWith(u';'))
        return;
    if (s.size() >= 2 && s.startsWith(u'[') && s.endsWith(u']')) {
        Current = AddSection(TrimControl(s.mid(1, s.size() - 2)));
        return;
    }
    if (!Current)
        return; // before the first section
    // Only the first "=" separates: "a=b=c" has the name "a" and the value "b=c". The name is
    // trimmed at the sign, while what follows the sign is kept as it stands.
    const qsizetype eq = s.indexOf(u'=');
    if (eq < 0)
        Current->Append(s);
    else
        Current->Append(TrimControlView(s.left(eq)), s.mid(eq + 1));
}

// m_index holds plain pointers to sections owned by m_sections, so both are emptied together.
// Pointers obtained from AddSection are invalid afterwards.
void TMemIniData::Clear()
{
    m_index.clear();
    m_sections.clear();
}

// The returned pointer stays valid while further sections are added, since the vector moves only
// the owning pointers. A second section of the same name is listed and written out, but
// FindSection does not reach it.
TMemIniSection* TMemIniData::AddSection(const QString& Name)
{
    m_sections.push_back(std::make_unique<TMemIniSection>(Name, m_caseSensitive));
    TMemIniSection* s = m_sections.back().get();
    const QString key = Key(Name);
    if (!m_index.contains(key)) // the first section of a name keeps it
        m_index.insert(key, s);
    return s;
}

TMemIniSection* TMemIniData::FindSection(const QString& Name) const
{
    return m_index.value(Key(Name), nullptr);
}

// Goes through the sections in order, so the first of each name wins again. Needed after an erase,
// which leaves a dangling pointer, and after a change of case sensitivity, which changes the keys.
void TMemIniData::Rehash()
{
    m_index.clear();
    for (const auto& s : m_sections)
        if (!m_index.contains(Key(s->Name())))
            m_index.insert(Key(s->Name()), s.get());
}

void TMemIniData::SetStrings(const QStringList& Lines)
{
    Clear();
    TMemIniSection* current = nullptr;
    for (const QString& line : Lines)
        AddTextLine(line, current);
}

void TMemIniData::GetStrings(QStringList& Lines) const
{
    for (const auto& s : m_sections) {
        Lines.append(u'[' + s->Name() + u']');
        for (qsizetype i = 0; i < s->Count(); ++i)
            Lines.append(s->Line(i).toString());
        Lines.append(QString());
    }
}

// Default stands in only for a missing section or key; a line "a=" gives an empty string.
QString TMemIniData::ReadString(const QString& Section, const QString& Ident, const QString& Default)
{
    const TMemIniSection* s = FindSection(Section);
    const qsizetype i = s ? s->IndexOfName(Ident) : -1;
    if (i < 0)
        return Default;
    const QStringView line = s->Line(i);
    return line.mid(line.indexOf(u'=') + 1).toString();
}

// Creates a missing section. An existing line takes over the spelling of Ident: with case ignored,
// writing "KEY" over "key=1" stores "KEY=...".
bool TMemIniData::WriteString(const QString& Section, const QString& Ident, const QString& Value)
{
    TMemIniSection* s = FindSection(Section);
    if (!s)
        s = AddSection(Section);
    const QString line = Ident + u'=' + Value;
    const qsizetype i = s->IndexOfName(Ident);
    if (i >= 0)
        s->Replace(i, line);
    else
        s->Append(line);
    return true;
}

void TMemIniData::ReadSection(const QString& Section, QStringList& Idents)
{
    Idents.clear();
    if (const TMemIniSection* s = FindSection(Section))
        for (qsizetype i = 0; i < s->Count(); ++i) {
            const QStringView line = s->Line(i);
            const qsizetype eq = line.indexOf(u'=');
            // A line without "=" gives an empty entry, so the positions match those of
            // ReadSectionValues.
            Idents.append(eq < 0 ? QString() : line.left(eq).toString());
        }
}

void TMemIniData::ReadSections(QStringList& Sections)
{
    Sections.clear();
    for (const auto& s : m_sections)
        Sections.append(s->Name());
}

void TMemIniData::ReadSectionValues(const QString& Section, QStringList& Lines)
{
    Lines.clear();
    if (const TMemIniSection* s = FindSection(Section))
        for (qsizetype i = 0; i < s->Count(); ++i)
            Lines.append(s->Line(i).toString());
}

// Removes only the first section of the name; after Rehash the next one of that name, if there is
// one, answers instead.
void TMemIniData::EraseSection(const QString& Section)
{
    TMemIniSection* s = FindSection(Section);
    if (!s)
        return;
    for (auto it = m_sections.begin(); it != m_sections.end(); ++it)
        if (it->get() == s) {
            m_sections.erase(it);
            break;
        }
    Rehash();
}

// Removes only the first line of the key. With "a=1" and "a=2" in the section, a read afterwards
// gives "2".
void TMemIniData::DeleteKey(const QString& Section, const QString& Ident)
{
    TMemIniSection* s = FindSection(Section);
    const qsizetype i = s ? s->IndexOfName(Ident) : -1;
    if (i >= 0)
        s->Remove(i);
}

bool TMemIniData::SectionExists(const QString& Section)
{
    return FindSection(Section) != nullptr;
}

bool TMemIniData::ValueExists(const QString& Section, const QString& Ident)
{
    const TMemIniSection* s = FindSection(Section);
    return s && s->IndexOfName(Ident) >= 0;
}

// The lines are counted exactly, with 2 for CR LF, while the 8 per section is only an estimate for
// the header and the empty line; a longer header just makes the array grow.
QByteArray TMemIniData::Text() const
{
    qsizetype size = 0;
    for (const auto& s : m_sections)
        for (qsizetype i = 0; i < s->Count(); ++i)
            size += s->Line(i).size() + 2;
    QByteArray text;
    text.reserve(size + qsizetype(m_sections.size()) * 8);
    for (const auto& s : m_sections) {
        text += '[' + s->Name().toLatin1() + "]\r\n";
        for (qsizetype i = 0; i < s->Count(); ++i)
            text += s->Line(i).toLatin1() + "\r\n";
        text += "\r\n";
    }
    return text;
}

bool TMemIniData::UpdateFile()
{
    if (!m_block)
        return false;
    const QByteArray text = Text();
    char* block = NewLengthPrefixedBlock(text, true);
    if (!block)
        return false;
    // The old block is freed only once the new one exists, so a failed allocation leaves the
    // caller's block and pointer as they were.
    delete[] *m_block;
    *m_block = block;
    // Four bytes of length, the text and the final NUL: a section "S" with the line "a=1" makes 12
    // bytes of text and a block of 17.
    m_blockSize = text.size() + 5;
    return true;
}

bool TMemIniData::SaveToFile(const QString& FileName)
{
    const QByteArray text = Text();
    QSaveFile f(FileName);
    // QSaveFile replaces the target only on commit, so a failed open or short write leaves an
    // existing file unchanged.
    return f.open(QIODevice::WriteOnly) && f.write(text) == text.size() && f.commit();
}

void TMemIniData::SetCaseSensitive(bool Flag)
{
    if (Flag == m_caseSensitive)
        return;
    m_caseSensitive = Flag;
    // Both levels have to change together: each section rebuilds its key table, then the index of
    // section names is rebuilt.
    for (const auto& s : m_sections)
        s->SetCaseSensitive(Flag);
    Rehash();
}
