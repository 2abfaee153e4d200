#pragma once
// Resources carried inside a library (or program) file: string tables, icons, bitmaps, the
// animation and the version record, looked up by type, name (numeric id or text) and
// language; and the resource update that replaces one resource and keeps all the others.
//
// Where the resources live. The file as the linker wrote it stays a valid program or library;
// the resource area is either carried in its own ELF section (ResourceSectionName), which the
// loader never maps and strip keeps, or appended after the file's end, where it never reaches
// memory either:
//
//   section:  [data of every entry][directory][name pool][trailer], offsets from the section
//   appended: [file as linked][data of every entry][directory][name pool][trailer]
//
// The build puts the resources in the section, so the shipped files can be stripped. A
// resource update appends the whole directory, which then comes before the section's.
//
// Trailer, the last 40 bytes of the area (all numbers little-endian):
//   0  8  magic "CRVRSRC1"
//   8  8  area offset: where the resource area begins (appended: the size of the file as
//         linked; in the section: 0)
//  16  8  directory offset (from the start of the file, or of the section)
//  24  4  number of directory entries
//  28  4  size of the name pool in bytes (the pool follows the directory)
//  32  4  CRC-32 (IEEE) of every byte from the area offset up to the trailer
//  36  4  reserved, 0
// Directory entry, 32 bytes:
//   0  4  type id (when the type name length is 0)
//   4  4  name id (when the name length is 0)
//   8  4  type name offset in the pool      12  2  type name length (UTF-8 bytes)
//  14  2  name length (UTF-8 bytes)         16  4  name offset in the pool
//  20  2  language                          22  2  reserved, 0
//  24  4  data offset from the area offset  28  4  data size
//
// Every offset and size is checked against the file before it is used: a file whose trailer,
// directory, names or data do not fit, or whose CRC does not match, carries no resources
// ("not found"), and nothing is ever read outside the file.
//
// Contents by type:
//   RT_STRING (6): a block of 16 strings; block n holds string ids 16(n-1) ... 16(n-1)+15,
//     each entry a 16-bit length in UTF-16 units followed by that many UTF-16LE units.
//   RT_BITMAP (2): a complete BMP file (file header included).
//   RT_GROUP_ICON (14): a complete ICO file.
//   "AVI": a RIFF AVI file with uncompressed frames.
//   RT_VERSION (16): a TVersionRecord in its encoded form (below).

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <array>
#include <optional>

#include "LibraryLoader.h"

constexpr quint32 RT_BITMAP = 2;
constexpr quint32 RT_STRING = 6;
constexpr quint32 RT_GROUP_ICON = 14;
constexpr quint32 RT_VERSION = 16;
inline constexpr char RT_ANIMATION[] = "AVI";
inline constexpr char ResourceSectionName[] = ".corvina.resources";

constexpr quint16 LANG_ENGLISH_US = 0x0409;
constexpr quint16 LANG_ITALIAN = 0x0410;
constexpr int AnyLanguage = -1;

// A resource type or name: a number, or a text compared without regard to case.
class TResourceName
{
public:
    TResourceName(quint32 Id = 0) : m_id(Id) {}
    TResourceName(const QString& Text) : m_text(Text) {}
    TResourceName(const char* Text) : m_text(QString::fromUtf8(Text)) {}

    bool IsNumeric() const { return m_text.isEmpty(); }
    quint32 Id() const { return m_id; }
    QString Text() const { return m_text; }
    // "123" or "#123" is numeric, anything else a text name.
    static TResourceName Parse(const QString& Text);
    QString ToString() const;

    friend bool operator==(const TResourceName& a, const TResourceName& b)
    {
        if (a.IsNumeric() != b.IsNumeric())
            return false;
        return a.IsNumeric() ? a.m_id == b.m_id : a.m_text.compare(b.m_text, Qt::CaseInsensitive) == 0;
    }

private:
    quint32 m_id = 0;
    QString m_text;
};

struct TResourceEntry
{
    TResourceName Type;
    TResourceName Name;
    quint16 Language = 0;
    QByteArray Data;
};

// What a file carries at its end.
enum class TResourceArea { None, Valid, Damaged };

// The resources of one file, read once into memory.
class TResourceDirectory
{
public:
    TResourceDirectory() = default;

    // The resources the file carries; empty when it carries none or its area is damaged.
    static TResourceDirectory ReadFile(const QString& FileName);
    // The resources of a loaded module, read from the file it was loaded from.
    static TResourceDirectory ReadModule(const TLibraryModule& Module)
    {
        return Module.IsLoaded() ? ReadFile(Module.FileName()) : TResourceDirectory();
    }
    // The resources of the module (library or program) that holds Address.
    static TResourceDirectory ReadModuleOf(const void* Address);

    bool IsEmpty() const { return m_entries.isEmpty(); }
    QList<TResourceEntry> Entries() const { return m_entries; } // a copy: safe on temporaries

    // The data of a resource; Language = AnyLanguage takes the first of any language.
    std::optional<QByteArray> Find(const TResourceName& Type, const TResourceName& Name,
                                   int Language = AnyLanguage) const;
    // Replaces the resource with the same type, name and language, or adds it at the end.
    void Set(const TResourceEntry& Entry);

private:
    QList<TResourceEntry> m_entries;
    friend TResourceArea ReadResourceArea(const QString&, TResourceDirectory&, qint64&);
};

// Reads the area of a file: the appended one, else the one in the section. LinkedSize
// receives the size of the file without an appended area (the whole size when there is none). On None and Damaged, Directory is empty.
TResourceArea ReadResourceArea(const QString& FileName, TResourceDirectory& Directory, qint64& LinkedSize);

// Attaches Directory to the file, replacing any area it carries. The new file is written
// beside the old one and renamed over it (keeping its permissions), so a failure leaves the
// old file as it was. An empty Directory leaves the file without an area.
bool WriteResourceArea(const QString& FileName, const TResourceDirectory& Directory,
                       QString* Error = nullptr);

// A resource update of one file: Begin reads what it carries, Replace changes resources in
// memory, Commit writes the file. Abandoning (destroying without Commit) leaves it as it was.
class TResourceUpdate
{
public:
    // Fails when the file cannot be read or carries a damaged area (its resources would be lost).
    bool Begin(const QString& FileName);
    // An entry with empty data is refused, as an update would remove the resource.
    bool Replace(const TResourceEntry& Entry);
    bool Commit();
    bool IsOpen() const { return m_open; }

private:
    QString m_fileName;
    TResourceDirectory m_directory;
    bool m_open = false;
};

// String tables.
using TStringBlock = std::array<QString, 16>;
constexpr int MaxStringResourceLength = 65535;

// The block in the string-table format; empty when a text is longer than a 16-bit length.
QByteArray EncodeStringBlock(const TStringBlock& Texts);
// False when the data is truncated; texts that fit stay in Texts, the rest are empty.
bool DecodeStringBlock(const QByteArray& Data, TStringBlock& Texts);
// The string with the given id (block Id / 16 + 1, slot Id % 16), preferring language
// 0x0409 over any other; empty when there is none.
QString FindStringResource(const TResourceDirectory& Directory, quint32 Id);

// The version record: the fixed numbers and one string table.
struct TVersionRecord
{
    std::array<quint16, 4> FileVersion{};
    std::array<quint16, 4> ProductVersion{};
    quint32 FileOS = 4;   // 32-bit Windows
    quint32 FileType = 1; // application
    QString StringTableKey; // language and code page, e.g. "041004E4"
    QList<QPair<QString, QString>> Strings;
    QList<QPair<quint16, quint16>> Translations;

    // Value of a key of the string table; nullopt when the key is absent.
    std::optional<QString> Value(const QString& Key) const;

    // Encoded: "CVER", then u16 x4 file version, u16 x4 product version, u32 OS, u32 type,
    // the key, u32 string count and key/value pairs, u32 translation count and u16 pairs;
    // every text is a u16 length in UTF-16 units followed by UTF-16LE units.
    QByteArray Encode() const;
    static std::optional<TVersionRecord> Decode(const QByteArray& Data);
};

// CRC-32 (IEEE 802.3), as the trailer uses it.
quint32 ResourceCrc32(const char* Data, qsizetype Size);
