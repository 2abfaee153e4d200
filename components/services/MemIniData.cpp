#include "MemIniData.h"

#include "LittleEndian.h"
#include "TrimControl.h"

#include <QSaveFile>

#include <cstring>

namespace {

// Lines split at CR LF, CR or LF; a last line without an end counts, a final end adds none.
QStringList SplitLines(const QString& Text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < Text.size(); ++i) {
        if (Text[i] != u'\r' && Text[i] != u'\n')
            continue;
        lines.append(Text.mid(start, i - start));
        if (Text[i] == u'\r' && i + 1 < Text.size() && Text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < Text.size())
        lines.append(Text.mid(start));
    return lines;
}

QStringView NameOf(const QString& Line)
{
    const qsizetype eq = Line.indexOf(u'=');
    return eq < 0 ? QStringView() : QStringView(Line).left(eq);
}

} // namespace

qsizetype TMemIniSection::IndexOfName(const QString& Ident) const
{
    return m_index.value(Key(Ident), -1);
}

void TMemIniSection::Append(const QString& Line)
{
    m_lines.append(Line);
    if (Line.contains(u'=')) {
        const QString key = Key(NameOf(Line));
        if (!m_index.contains(key)) // the first line of a name is the one that is read
            m_index.insert(key, m_lines.size() - 1);
    }
}

void TMemIniSection::Remove(qsizetype Index)
{
    m_lines.removeAt(Index);
    Rehash();
}

void TMemIniSection::SetCaseSensitive(bool Flag)
{
    m_caseSensitive = Flag;
    Rehash();
}

void TMemIniSection::Rehash()
{
    m_index.clear();
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        if (!m_lines[i].contains(u'='))
            continue;
        const QString key = Key(NameOf(m_lines[i]));
        if (!m_index.contains(key))
            m_index.insert(key, i);
    }
}

TMemIniData::TMemIniData(char** Block, qsizetype BlockSize)
    : TCustomIniFile(QString()), m_block(Block), m_blockSize(BlockSize)
{
    LoadValues();
}

TMemIniData::~TMemIniData() = default;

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
    const qsizetype size = nul ? static_cast<const char*>(nul) - text : length;
    SetStrings(SplitLines(QString::fromLatin1(text, size)));
}

void TMemIniData::Clear()
{
    m_index.clear();
    m_sections.clear();
}

TMemIniSection* TMemIniData::AddSection(const QString& Name)
{
    m_sections.push_back(std::make_unique<TMemIniSection>(Name, m_caseSensitive));
    TMemIniSection* s = m_sections.back().get();
    if (!m_index.contains(Key(Name)))
        m_index.insert(Key(Name), s);
    return s;
}

TMemIniSection* TMemIniData::FindSection(const QString& Name) const
{
    return m_index.value(Key(Name), nullptr);
}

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
    for (const QString& line : Lines) {
        const QString s = TrimControl(line);
        if (s.isEmpty() || s.startsWith(u';'))
            continue;
        if (s.size() >= 2 && s.startsWith(u'[') && s.endsWith(u']')) {
            current = AddSection(TrimControl(QStringView(s).mid(1, s.size() - 2)));
            continue;
        }
        if (!current)
            continue; // before the first section
        const qsizetype eq = s.indexOf(u'=');
        current->Append(eq < 0 ? s : TrimControl(QStringView(s).left(eq)) + u'=' + s.mid(eq + 1));
    }
}

void TMemIniData::GetStrings(QStringList& Lines) const
{
    for (const auto& s : m_sections) {
        Lines.append(u'[' + s->Name() + u']');
        Lines.append(s->Lines());
        Lines.append(QString());
    }
}

QString TMemIniData::ReadString(const QString& Section, const QString& Ident, const QString& Default)
{
    const TMemIniSection* s = FindSection(Section);
    const qsizetype i = s ? s->IndexOfName(Ident) : -1;
    if (i < 0)
        return Default;
    const QString& line = s->Lines()[i];
    return line.mid(line.indexOf(u'=') + 1);
}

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
        for (const QString& line : s->Lines())
            Idents.append(NameOf(line).toString());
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
        Lines.append(s->Lines());
}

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

bool TMemIniData::UpdateFile()
{
    QStringList lines;
    GetStrings(lines);
    QByteArray text;
    for (const QString& line : lines)
        text += line.toLatin1() + "\r\n";
    if (!m_block)
        return false;
    char* block = NewLengthPrefixedBlock(text, true);
    if (!block)
        return false;
    delete[] *m_block;
    *m_block = block;
    m_blockSize = text.size() + 5;
    return true;
}

bool TMemIniData::SaveToFile(const QString& FileName)
{
    QStringList lines;
    GetStrings(lines);
    QByteArray text;
    for (const QString& line : lines)
        text += line.toLatin1() + "\r\n";
    QSaveFile f(FileName);
    return f.open(QIODevice::WriteOnly) && f.write(text) == text.size() && f.commit();
}

void TMemIniData::SetCaseSensitive(bool Flag)
{
    if (Flag == m_caseSensitive)
        return;
    m_caseSensitive = Flag;
    for (const auto& s : m_sections)
        s->SetCaseSensitive(Flag);
    Rehash();
}
