#pragma once
// INI access to configuration text held in a memory block, so that decrypted text never
// reaches the disk.
//
// Block: a signed 32-bit little-endian length L, then L bytes of 8-bit (Latin-1) text with
// lines ending in CR LF (CR or LF alone are read too), then a NUL in blocks written here.
// The caller owns the block (allocated with new char[]); UpdateFile replaces it. A block
// whose L is negative or runs past the block's size is read as empty.
//
// Sections keep their lines in order ("name=value" or a bare text); several sections may
// share a name, and reads and writes reach the first. Sections and keys are found through
// hash tables; CaseSensitive chooses whether names match with regard to letter case.

#include "CustomIniFile.h"

#include <QByteArrayView>
#include <QHash>
#include <QStringList>

#include <memory>
#include <vector>

// One section: its name and lines. The lines live one after another in one text, each known by
// where it starts and how long it is, and the first line of each key name is found through an
// open-addressing table of line numbers: a section of a hundred thousand keys costs a few
// dozen bytes per key, not a string and a hash node each.
class TMemIniSection
{
public:
    TMemIniSection(const QString& Name, bool CaseSensitive) : m_name(Name), m_caseSensitive(CaseSensitive) {}

    QString Name() const { return m_name; }
    qsizetype Count() const { return qsizetype(m_spans.size()); }
    QStringView Line(qsizetype Index) const
    {
        return QStringView(m_text).mid(m_spans[size_t(Index)].Start, m_spans[size_t(Index)].Length);
    }
    QStringList Lines() const;
    // The index of the first line whose name is Ident, or -1.
    qsizetype IndexOfName(QStringView Ident) const;
    void Append(QStringView Line);
    // Appends "Name=Value".
    void Append(QStringView Name, QStringView Value);
    void Replace(qsizetype Index, QStringView Line); // same name
    void Remove(qsizetype Index);
    void SetCaseSensitive(bool Flag);

private:
    struct TSpan
    {
        quint32 Start;
        quint32 Length;
    };
    struct TSlot
    {
        quint32 Line = 0; // line index + 1 of an entered name; 0 is a free slot
        quint32 Hash = 0;
    };
    static QStringView NameOf(QStringView Line);
    quint32 HashOf(QStringView Name) const;
    bool SameName(QStringView A, QStringView B) const;
    // Enters line Index under its name unless an earlier line holds the name.
    void Enter(qsizetype Index);
    void Grow();
    void Rehash();
    void Added(qsizetype Start);

    QString m_name;
    bool m_caseSensitive;
    QString m_text;
    std::vector<TSpan> m_spans;
    std::vector<TSlot> m_slots;
    qsizetype m_entered = 0;
    qsizetype m_unused = 0; // characters of m_text no line refers to any more
};

class TMemIniData : public TCustomIniFile
{
public:
    // Block: the address of the caller's block pointer (may point to null); BlockSize: the
    // number of bytes the block holds.
    TMemIniData(char** Block, qsizetype BlockSize);
    // The INI text itself, without a block: UpdateFile has nowhere to write and fails.
    explicit TMemIniData(QByteArrayView Text);
    ~TMemIniData() override;
    TMemIniData(const TMemIniData&) = delete;
    TMemIniData& operator=(const TMemIniData&) = delete;

    // Parses the block again.
    void LoadValues();
    void SetStrings(const QStringList& Lines);
    // Appends the whole content: each section's header, its lines, an empty line.
    void GetStrings(QStringList& Lines) const;
    // Appends a new empty section, even beside one of the same name.
    TMemIniSection* AddSection(const QString& Name);

    QString ReadString(const QString& Section, const QString& Ident, const QString& Default) override;
    bool WriteString(const QString& Section, const QString& Ident, const QString& Value) override;
    void ReadSection(const QString& Section, QStringList& Idents) override;
    void ReadSections(QStringList& Sections) override;
    void ReadSectionValues(const QString& Section, QStringList& Lines) override;
    void EraseSection(const QString& Section) override;
    void DeleteKey(const QString& Section, const QString& Ident) override;
    // Through the hash tables: a lookup, not a listing of the section.
    bool SectionExists(const QString& Section) override;
    bool ValueExists(const QString& Section, const QString& Ident) override;
    // Writes the content into a new block (the old one is freed) and points the caller's
    // block pointer at it.
    bool UpdateFile() override;

    virtual void Clear();
    // The text of GetStrings with CR LF after every line; false when the file cannot be written.
    virtual bool SaveToFile(const QString& FileName);
    QByteArray Text() const;

    bool GetCaseSensitive() const { return m_caseSensitive; }
    void SetCaseSensitive(bool Flag);
    // Size of the caller's current block (after UpdateFile: L + 5).
    qsizetype BlockSize() const { return m_blockSize; }

private:
    void LoadText(QByteArrayView Text);
    // One line of text into the sections; Current is the section lines go to.
    void AddTextLine(QStringView Line, TMemIniSection*& Current);
    TMemIniSection* FindSection(const QString& Name) const;
    void Rehash();
    QString Key(const QString& Name) const { return m_caseSensitive ? Name : Name.toCaseFolded(); }

    char** m_block;
    qsizetype m_blockSize;
    bool m_caseSensitive = false;
    std::vector<std::unique_ptr<TMemIniSection>> m_sections;
    QHash<QString, TMemIniSection*> m_index; // first section of each name
};
