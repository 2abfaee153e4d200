/*
 * Reads and writes typed, named resources carried at the end of a file or in an ELF section. An
 * area is entry data, fixed-size directory records and a name pool, closed by a trailer with
 * offsets and a checksum, so reading starts at the trailer and works back. An update session reads
 * the present area, collects replacements in memory and rewrites the file on commit. The codecs
 * for string blocks and version records decode through one bounds-checked reader.
 */
#include "LibraryResource.h"

#include "LittleEndian.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <zlib.h>

namespace {

constexpr char Magic[8] = {'C', 'R', 'V', 'R', 'S', 'R', 'C', '1'};
// Magic 8 bytes, area offset 8, directory offset 8, then entry count, pool size, checksum and a
// zero word of 4 each: 8 + 8 + 8 + 16 = 40. ParseArea and WriteResourceArea must agree on these
// positions.
constexpr qint64 TrailerSize = 40;
// By byte offset: type id 0, name id 4, type's pool offset 8, type length 12, name length 14,
// name's pool offset 16, language 20, a zero 22, data offset 24, data size 28.
constexpr qint64 EntrySize = 32;

// Reads little-endian fields from a byte range; every read past the end fails and sticks.
class TByteReader
{
public:
    explicit TByteReader(const QByteArray& b) : m_b(b) {}
    bool Ok() const { return m_ok; }
    bool AtEnd() const { return m_pos == m_b.size(); }
    quint16 U16()
    {
        if (!Need(2))
            return 0;
        quint16 v = GetLE16(m_b.constData() + m_pos);
        m_pos += 2;
        return v;
    }
    quint32 U32()
    {
        if (!Need(4))
            return 0;
        quint32 v = GetLE32(m_b.constData() + m_pos);
        m_pos += 4;
        return v;
    }
    QString Text16()
    {
        // A text is a 16-bit count of UTF-16 units, then the units. If the count cannot be read, n
        // is 0, but the failed state still makes Need refuse, so the result is a null string.
        quint16 n = U16();
        if (!Need(qsizetype(n) * 2))
            return {};
        QString s(n, Qt::Uninitialized);
        for (quint16 i = 0; i < n; ++i)
            s[i] = QChar(GetLE16(m_b.constData() + m_pos + 2 * i));
        m_pos += qsizetype(n) * 2;
        return s;
    }

private:
    bool Need(qsizetype n)
    {
        // Subtracting keeps the test free of overflow, since m_pos never passes the end. Because a
        // failure sticks, callers can read several fields and check Ok() once.
        if (!m_ok || n > m_b.size() - m_pos)
            m_ok = false;
        return m_ok;
    }
    // Only a reference is kept, so the byte array must outlive the reader.
    const QByteArray& m_b;
    qsizetype m_pos = 0;
    bool m_ok = true;
};

bool PutText16(QByteArray& b, const QString& s)
{
    if (s.size() > MaxStringResourceLength)
        return false;
    PutLE16(b, quint16(s.size()));
    for (QChar c : s)
        PutLE16(b, c.unicode());
    return true;
}

// The name as the directory stores it: an id, or UTF-8 text in the pool.
bool PoolName(const QByteArray& pool, quint32 offset, quint16 length, quint32 id, TResourceName& name)
{
    if (length == 0) {
        name = TResourceName(id);
        return true;
    }
    if (quint64(offset) + length > quint64(pool.size()))
        return false;
    name = TResourceName(QString::fromUtf8(pool.constData() + offset, length));
    return true;
}

bool AddPoolName(QByteArray& pool, const TResourceName& name, quint32& offset, quint16& length)
{
    if (name.IsNumeric()) {
        offset = 0;
        length = 0;
        return true;
    }
    QByteArray utf8 = name.Text().toUtf8();
    // An empty text is refused because length 0 marks a numeric name when read back. The upper
    // limit is what the 16-bit length holds, in UTF-8 bytes, not characters.
    if (utf8.isEmpty() || utf8.size() > 0xffff)
        return false;
    offset = quint32(pool.size());
    length = quint16(utf8.size());
    pool.append(utf8);
    return true;
}

} // namespace

quint32 ResourceCrc32(const char* Data, qsizetype Size)
{
    // zlib's CRC-32 (the same polynomial and bit order): the program checks its picture
    // library's whole area at every start, and zlib does it several times faster than a
    // byte-wise table.
    return quint32(crc32_z(0, reinterpret_cast<const Bytef*>(Data), size_t(Size)));
}

TResourceName TResourceName::Parse(const QString& Text)
{
    QString t = Text.startsWith(u'#') ? Text.mid(1) : Text;
    bool ok = false;
    // "#101" and "101" both give id 101. The first-digit test below keeps a signed form such as
    // "+5" a text. A number beyond 32 bits fails the conversion and stays a text, and a text keeps
    // its '#'.
    uint id = t.toUInt(&ok, 10);
    if (ok && !t.isEmpty() && t.front().isDigit())
        return TResourceName(quint32(id));
    return TResourceName(Text);
}

QString TResourceName::ToString() const
{
    return IsNumeric() ? QString::number(m_id) : m_text;
}

namespace {

// Parses the area whose trailer ends at RegionEnd. Its offsets count from Base: 0 for an area
// appended to the file, the section's start for one carried in a section.
TResourceArea ParseArea(QFile& f, quint64 Base, quint64 RegionEnd, QList<TResourceEntry>& Entries,
                        quint64& AreaStart)
{
    // None means no trailer was found here, so the caller may look elsewhere; Damaged means the
    // magic matched but the rest does not hold together.
    if (RegionEnd < Base + TrailerSize || !f.seek(qint64(RegionEnd - TrailerSize)))
        return TResourceArea::None;
    const QByteArray trailer = f.read(TrailerSize);
    if (trailer.size() != TrailerSize || std::memcmp(trailer.constData(), Magic, sizeof Magic) != 0)
        return TResourceArea::None;

    const char* t = trailer.constData();
    const quint64 areaOffset = Base + GetLE64(t + 8);
    const quint64 dirOffset = Base + GetLE64(t + 16);
    const quint64 count = GetLE32(t + 24);
    const quint64 poolSize = GetLE32(t + 28);
    const quint32 crc = GetLE32(t + 32);
    // Example: 100 data bytes, 2 entries and a 10-byte pool behind a 1000-byte file give area
    // offset 1000, directory offset 1100 and trailer start 1100 + 2 * 32 + 10 = 1174; the file
    // ends at 1214. The sum must match exactly, so a gap or overlap counts as damage.
    const quint64 trailerStart = RegionEnd - TrailerSize;
    // Wrapped sums (a damaged offset near 2^64) land below Base and are refused here.
    if (areaOffset < Base || dirOffset < Base || areaOffset > dirOffset || dirOffset > trailerStart
        || count > (trailerStart - dirOffset) / EntrySize
        || dirOffset + count * EntrySize + poolSize != trailerStart)
        return TResourceArea::Damaged;

    if (!f.seek(qint64(areaOffset)))
        return TResourceArea::Damaged;
    const QByteArray area = f.read(qint64(trailerStart - areaOffset));
    // The checksum covers data, directory and pool, but not the trailer itself.
    if (quint64(area.size()) != trailerStart - areaOffset
        || ResourceCrc32(area.constData(), area.size()) != crc)
        return TResourceArea::Damaged;

    const quint64 dataLimit = dirOffset - areaOffset; // entry data lies before the directory
    const char* dir = area.constData() + dataLimit;
    const QByteArray pool = area.mid(qsizetype(dataLimit + count * EntrySize));
    QList<TResourceEntry> result;
    for (quint64 i = 0; i < count; ++i) {
        const char* e = dir + i * EntrySize;
        TResourceEntry entry;
        // Both are 32-bit values widened to 64, so their sum cannot wrap in the comparison. Data
        // offsets count from the area's start, not from the file's.
        const quint64 dataOffset = GetLE32(e + 24);
        const quint64 dataSize = GetLE32(e + 28);
        if (dataOffset + dataSize > dataLimit
            || !PoolName(pool, GetLE32(e + 8), GetLE16(e + 12), GetLE32(e + 0), entry.Type)
            || !PoolName(pool, GetLE32(e + 16), GetLE16(e + 14), GetLE32(e + 4), entry.Name))
            return TResourceArea::Damaged;
        entry.Language = GetLE16(e + 20);
        entry.Data = area.mid(qsizetype(dataOffset), qsizetype(dataSize));
        result.append(entry);
    }
    // Handed over only after every entry has passed, so a damaged area leaves the caller's list
    // and start as they were.
    Entries = result;
    AreaStart = areaOffset;
    return TResourceArea::Valid;
}

// Where the section Name lies in a 64-bit little-endian ELF file: its file offset and size.
// Anything that does not fit the file is no section.
std::optional<QPair<quint64, quint64>> FindElfSection(QFile& f, const QByteArray& Name)
{
    const quint64 fileSize = quint64(f.size());
    auto read = [&](quint64 Offset, quint64 Size) {
        if (Offset > fileSize || Size > fileSize - Offset || !f.seek(qint64(Offset)))
            return QByteArray();
        return f.read(qint64(Size));
    };
    const QByteArray header = read(0, 64);
    // Byte 4 is the ELF class (2 = 64-bit) and byte 5 the byte order (1 = little-endian); the
    // field offsets below hold for that layout only.
    if (header.size() != 64 || !header.startsWith("\x7f" "ELF") || header[4] != 2 || header[5] != 1)
        return std::nullopt;
    const quint64 shoff = GetLE64(header.constData() + 0x28);
    const quint64 shentsize = GetLE16(header.constData() + 0x3a);
    const quint64 shnum = GetLE16(header.constData() + 0x3c);
    const quint64 shstrndx = GetLE16(header.constData() + 0x3e);
    // Bounding the count by the file size keeps a broken header from asking for a table larger
    // than the file.
    if (shentsize < 64 || shnum == 0 || shstrndx >= shnum || shnum > fileSize / shentsize)
        return std::nullopt;
    const QByteArray table = read(shoff, shnum * shentsize);
    if (quint64(table.size()) != shnum * shentsize)
        return std::nullopt;
    auto field64 = [&](quint64 Index, int At) { return GetLE64(table.constData() + Index * shentsize + At); };
    // In a section header the file offset stands at 24 and the size at 32. Section shstrndx holds
    // the names; if it cannot be read, names is empty and the loop skips every section.
    const QByteArray names = read(field64(shstrndx, 24), field64(shstrndx, 32));
    for (quint64 i = 0; i < shnum; ++i) {
        const quint64 nameAt = GetLE32(table.constData() + i * shentsize);
        const quint32 type = GetLE32(table.constData() + i * shentsize + 4);
        if (type == 8 /* SHT_NOBITS: no bytes in the file */ || nameAt >= quint64(names.size()))
            continue;
        const char* name = names.constData() + nameAt;
        if (qstrnlen(name, uint(names.size() - nameAt)) == uint(Name.size()) && Name == name) {
            const quint64 offset = field64(i, 24), size = field64(i, 32);
            if (offset > fileSize || size > fileSize - offset)
                return std::nullopt;
            return QPair<quint64, quint64>(offset, size);
        }
    }
    return std::nullopt;
}

} // namespace

// LinkedSize becomes the file's length without a valid appended area: that area's start, or else
// the whole file, also when the area lies in a section. It stays 0 when the file cannot be opened,
// which lets WriteResourceArea tell that case from a damaged area.
TResourceArea ReadResourceArea(const QString& FileName, TResourceDirectory& Directory, qint64& LinkedSize)
{
    Directory = TResourceDirectory();
    LinkedSize = 0;
    QFile f(FileName);
    if (!f.open(QIODevice::ReadOnly))
        return TResourceArea::Damaged;
    const quint64 fileSize = quint64(f.size());
    LinkedSize = qint64(fileSize);
    quint64 areaStart = 0;
    // An area appended to the file comes first: a resource update appends the whole directory
    // to a file that also carries a section.
    TResourceArea found = ParseArea(f, 0, fileSize, Directory.m_entries, areaStart);
    if (found == TResourceArea::Valid) {
        LinkedSize = qint64(areaStart);
        return found;
    }
    // A damaged appended area is reported rather than covered up by the section's resources, which
    // an update may have replaced.
    if (found == TResourceArea::Damaged)
        return found;
    if (const auto section = FindElfSection(f, ResourceSectionName))
        found = ParseArea(f, section->first, section->first + section->second, Directory.m_entries, areaStart);
    return found;
}

TResourceDirectory TResourceDirectory::ReadFile(const QString& FileName)
{
    TResourceDirectory d;
    qint64 linked = 0;
    ReadResourceArea(FileName, d, linked);
    return d;
}

TResourceDirectory TResourceDirectory::ReadModuleOf(const void* Address)
{
    Dl_info info{};
    link_map* module = nullptr;
    // With RTLD_DL_LINKMAP, dladdr1 also gives the loader's list entry of the module that contains
    // Address.
    if (!Address || dladdr1(Address, &info, reinterpret_cast<void**>(&module), RTLD_DL_LINKMAP) == 0 || !module)
        return {};
    // The program itself has no name in the loader's list (dladdr would give its argv[0],
    // which need not name the file from the current folder).
    if (!module->l_name || !*module->l_name)
        return ReadFile(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")));
    return ReadFile(QFile::decodeName(module->l_name));
}

std::optional<QByteArray> TResourceDirectory::Find(const TResourceName& Type, const TResourceName& Name,
                                                   int Language) const
{
    // The first match wins. With AnyLanguage that is the entry stored earliest, so the list's
    // order matters.
    for (const TResourceEntry& e : m_entries)
        if (e.Type == Type && e.Name == Name && (Language == AnyLanguage || e.Language == Language))
            return e.Data;
    return std::nullopt;
}

void TResourceDirectory::Set(const TResourceEntry& Entry)
{
    // Type, name and language together identify an entry. A replaced entry keeps its place; a new
    // one goes to the end.
    for (TResourceEntry& e : m_entries)
        if (e.Type == Entry.Type && e.Name == Entry.Name && e.Language == Entry.Language) {
            e.Data = Entry.Data;
            return;
        }
    m_entries.append(Entry);
}

// Rebuilds the file in memory as its linked part plus a new area. A valid appended area is
// replaced; one in a section stays, and readers find the appended one first. An empty directory
// writes the linked part alone, which drops a valid appended area.
bool WriteResourceArea(const QString& FileName, const TResourceDirectory& Directory, QString* Error)
{
    auto fail = [&](const QString& why) {
        if (Error)
            *Error = why;
        return false;
    };
    TResourceDirectory old;
    qint64 linkedSize = 0;
    if (ReadResourceArea(FileName, old, linkedSize) == TResourceArea::Damaged && linkedSize == 0)
        return fail(QStringLiteral("cannot read %1").arg(FileName));

    QFile in(FileName);
    if (!in.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read %1").arg(FileName));
    QByteArray file = in.read(linkedSize);
    if (file.size() != linkedSize)
        return fail(QStringLiteral("cannot read %1").arg(FileName));
    const QFile::Permissions permissions = in.permissions();
    in.close();

    if (!Directory.IsEmpty()) {
        const quint64 areaOffset = quint64(file.size());
        QByteArray data, directory, pool;
        for (const TResourceEntry& e : Directory.Entries()) {
            quint32 typeOff = 0, nameOff = 0;
            quint16 typeLen = 0, nameLen = 0;
            if (!AddPoolName(pool, e.Type, typeOff, typeLen) || !AddPoolName(pool, e.Name, nameOff, nameLen))
                return fail(QStringLiteral("bad resource name"));
            // The directory stores data offsets and sizes in 32 bits, which limits all entries'
            // data together.
            if (quint64(data.size()) + quint64(e.Data.size()) > 0xffffffffu)
                return fail(QStringLiteral("resources too large"));
            PutLE32(directory, e.Type.IsNumeric() ? e.Type.Id() : 0);
            PutLE32(directory, e.Name.IsNumeric() ? e.Name.Id() : 0);
            PutLE32(directory, typeOff);
            PutLE16(directory, typeLen);
            PutLE16(directory, nameLen);
            PutLE32(directory, nameOff);
            PutLE16(directory, e.Language);
            PutLE16(directory, 0);
            // The data size before the append is this entry's offset: after a first entry of 100
            // bytes, the second gets 100.
            PutLE32(directory, quint32(data.size()));
            PutLE32(directory, quint32(e.Data.size()));
            data.append(e.Data);
        }
        QByteArray area = data + directory + pool;
        QByteArray trailer(Magic, sizeof Magic);
        // Both offsets count from the start of the file, as ParseArea expects with Base 0.
        PutLE64(trailer, areaOffset);
        PutLE64(trailer, areaOffset + quint64(data.size()));
        PutLE32(trailer, quint32(Directory.Entries().size()));
        PutLE32(trailer, quint32(pool.size()));
        PutLE32(trailer, ResourceCrc32(area.constData(), area.size()));
        PutLE32(trailer, 0);
        file += area;
        file += trailer;
    }

    // QSaveFile writes a temporary file and renames it on commit, so a failed write leaves the old
    // file whole. The old file's permissions are then set on the new one.
    QSaveFile out(FileName);
    if (!out.open(QIODevice::WriteOnly) || out.write(file) != file.size() || !out.commit())
        return fail(QStringLiteral("cannot write %1").arg(FileName));
    QFile::setPermissions(FileName, permissions);
    return true;
}

// Begin comes first, then the Replace calls, then one Commit. A file without an area is accepted
// and starts with an empty directory; a damaged one is refused. A failed Begin also closes a
// session left open earlier.
bool TResourceUpdate::Begin(const QString& FileName)
{
    m_open = false;
    m_fileName = FileName;
    qint64 linked = 0;
    if (!QFileInfo(FileName).isFile() || !QFileInfo(FileName).isWritable())
        return false;
    if (ReadResourceArea(FileName, m_directory, linked) == TResourceArea::Damaged)
        return false;
    m_open = true;
    return true;
}

bool TResourceUpdate::Replace(const TResourceEntry& Entry)
{
    if (!m_open || Entry.Data.isEmpty())
        return false;
    m_directory.Set(Entry);
    return true;
}

bool TResourceUpdate::Commit()
{
    if (!m_open)
        return false;
    // Closed before the write, so after a failed commit a new Begin is needed.
    m_open = false;
    return WriteResourceArea(m_fileName, m_directory);
}

QByteArray EncodeStringBlock(const TStringBlock& Texts)
{
    QByteArray b;
    // Every place in the block is written, an empty text as length 0, because a text's position
    // gives its id. One text over the limit voids the whole block.
    for (const QString& s : Texts)
        if (!PutText16(b, s))
            return {};
    return b;
}

bool DecodeStringBlock(const QByteArray& Data, TStringBlock& Texts)
{
    // On failure the texts read so far stay and the rest are empty; FindStringResource builds on
    // this.
    Texts = {};
    TByteReader r(Data);
    for (QString& s : Texts) {
        QString t = r.Text16();
        if (!r.Ok())
            return false;
        s = t;
    }
    return true;
}

QString FindStringResource(const TResourceDirectory& Directory, quint32 Id)
{
    // Blocks hold 16 texts and are numbered from 1: id 1000 is in block 1000 / 16 + 1 = 63, at
    // place 1000 % 16 = 8.
    const quint32 block = Id / 16 + 1;
    std::optional<QByteArray> data = Directory.Find(RT_STRING, block, LANG_ENGLISH_US);
    if (!data)
        data = Directory.Find(RT_STRING, block, AnyLanguage);
    if (!data)
        return {};
    TStringBlock texts;
    DecodeStringBlock(*data, texts);
    return texts[Id % 16];
}

std::optional<QString> TVersionRecord::Value(const QString& Key) const
{
    for (const auto& kv : Strings)
        if (kv.first == Key)
            return kv.second;
    return std::nullopt;
}

QByteArray TVersionRecord::Encode() const
{
    // The fields carry no tags, so Decode must read them in exactly this order and width.
    QByteArray b("CVER");
    for (quint16 v : FileVersion)
        PutLE16(b, v);
    for (quint16 v : ProductVersion)
        PutLE16(b, v);
    PutLE32(b, FileOS);
    PutLE32(b, FileType);
    PutText16(b, StringTableKey);
    PutLE32(b, quint32(Strings.size()));
    for (const auto& kv : Strings) {
        PutText16(b, kv.first);
        PutText16(b, kv.second);
    }
    PutLE32(b, quint32(Translations.size()));
    for (const auto& t : Translations) {
        PutLE16(b, t.first);
        PutLE16(b, t.second);
    }
    return b;
}

std::optional<TVersionRecord> TVersionRecord::Decode(const QByteArray& Data)
{
    if (!Data.startsWith("CVER"))
        return std::nullopt;
    const QByteArray body = Data.mid(4);
    TByteReader r(body);
    TVersionRecord v;
    for (quint16& x : v.FileVersion)
        x = r.U16();
    for (quint16& x : v.ProductVersion)
        x = r.U16();
    v.FileOS = r.U32();
    v.FileType = r.U32();
    v.StringTableKey = r.Text16();
    // Each pair needs at least 4 bytes, so a count larger than what is left is damage.
    const quint32 count = r.U32();
    if (!r.Ok() || count > quint32(body.size() / 4))
        return std::nullopt;
    for (quint32 i = 0; i < count && r.Ok(); ++i) {
        QString key = r.Text16();
        QString value = r.Text16();
        v.Strings.append({key, value});
    }
    const quint32 translations = r.U32();
    if (!r.Ok() || translations > quint32(body.size() / 4))
        return std::nullopt;
    for (quint32 i = 0; i < translations && r.Ok(); ++i) {
        quint16 lang = r.U16();
        quint16 cp = r.U16();
        v.Translations.append({lang, cp});
    }
    // Leftover bytes count as damage too: the record must end exactly where its last list does.
    if (!r.Ok() || !r.AtEnd())
        return std::nullopt;
    return v;
}
