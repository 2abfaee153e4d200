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

#include <QHash>
#include <QStringList>

#include <memory>
#include <vector>

// One section: its name and lines, with a hash of the first line of each key name.
class TMemIniSection
{
public:
    TMemIniSection(const QString& Name, bool CaseSensitive) : m_name(Name), m_caseSensitive(CaseSensitive) {}

    QString Name() const { return m_name; }
    const QStringList& Lines() const { return m_lines; }
    // The index of the first line whose name is Ident, or -1.
    qsizetype IndexOfName(const QString& Ident) const;
    void Append(const QString& Line);
    void Replace(qsizetype Index, const QString& Line) { m_lines[Index] = Line; } // same name
    void Remove(qsizetype Index);
    void SetCaseSensitive(bool Flag);

private:
    void Rehash();
    QString Key(QStringView Name) const { return m_caseSensitive ? Name.toString() : Name.toString().toCaseFolded(); }

    QString m_name;
    bool m_caseSensitive;
    QStringList m_lines;
    QHash<QString, qsizetype> m_index;
};

class TMemIniData : public TCustomIniFile
{
public:
    // Block: the address of the caller's block pointer (may point to null); BlockSize: the
    // number of bytes the block holds.
    TMemIniData(char** Block, qsizetype BlockSize);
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

    bool GetCaseSensitive() const { return m_caseSensitive; }
    void SetCaseSensitive(bool Flag);
    // Size of the caller's current block (after UpdateFile: L + 5).
    qsizetype BlockSize() const { return m_blockSize; }

private:
    TMemIniSection* FindSection(const QString& Name) const;
    void Rehash();
    QString Key(const QString& Name) const { return m_caseSensitive ? Name : Name.toCaseFolded(); }

    char** m_block;
    qsizetype m_blockSize;
    bool m_caseSensitive = false;
    std::vector<std::unique_ptr<TMemIniSection>> m_sections;
    QHash<QString, TMemIniSection*> m_index; // first section of each name
};
