/*
 * Collects diagnostic data and packs it into one tar archive built in memory. Gathering takes file
 * paths for backups and transcripts but finished text for versions, settings and ports; the files'
 * contents are read only when the bundle is written, so they must still exist then. A library or
 * port list that fails leaves its error text in the bundle, while an unreadable file stops the
 * writing before the target is touched.
 */
#include "SupportBundle.h"

#include "CorvinaVersion.h"
#include "ISerialLink.h"
#include "LibraryLoader.h"
#include "QorConnection.h"
#include "SafeFileWriter.h"
#include "SerialDataModule.h"
#include "SerialPortList.h"
#include "UnitBackup.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QSysInfo>

#include <cstring>

namespace {

constexpr int TAR_BLOCK = 512;
const QString kFolder = QStringLiteral("corvina-support/");

// Value must be non-negative and fit Width - 1 octal digits: 0644 in a field of 8 becomes
// "0000644" and a NUL, and a field of 12 holds sizes below 8 GiB.
void PutOctal(char* Field, int Width, qint64 Value)
{
    // Width - 1 octal digits and a NUL, as tar readers expect.
    const QByteArray digits = QByteArray::number(Value, 8).rightJustified(Width - 1, '0');
    std::memcpy(Field, digits.constData(), std::size_t(Width - 1));
    Field[Width - 1] = '\0';
}

QByteArray TarHeader(const QByteArray& Name, qint64 Size, qint64 Time, char Type = '0')
{
    QByteArray header(TAR_BLOCK, '\0');
    char* h = header.data();
    // Names longer than the 100-byte field go to the 155-byte prefix, split at a slash; the
    // caller gives a longer one an extended header first.
    QByteArray name = Name.left(100), prefix;
    if (Name.size() > 100) {
        // Searching back from index 155 keeps the prefix within its 155 bytes. A 130-byte name
        // whose last slash is at 40 gives a 40-byte prefix and an 89-byte name; the slash is not
        // stored, as readers put it back when joining the two.
        const int slash = Name.lastIndexOf('/', 155);
        if (slash > 0 && Name.size() - slash - 1 <= 100) {
            prefix = Name.left(slash);
            name = Name.mid(slash + 1);
        }
    }
    std::memcpy(h, name.constData(), std::size_t(name.size()));
    PutOctal(h + 100, 8, 0644);
    PutOctal(h + 108, 8, 0);
    PutOctal(h + 116, 8, 0);
    PutOctal(h + 124, 12, Size);
    PutOctal(h + 136, 12, Time);
    // The checksum is defined over the header with its own field read as eight spaces, so they
    // must be in place before the sum. The largest possible sum, 512 * 255, fits the six octal
    // digits written afterwards.
    std::memset(h + 148, ' ', 8);
    h[156] = Type;
    // Six bytes take in the literal's terminating NUL, which belongs to the magic; the version
    // "00" after it has none.
    std::memcpy(h + 257, "ustar", 6);
    std::memcpy(h + 263, "00", 2);
    std::memcpy(h + 345, prefix.constData(), std::size_t(prefix.size()));
    unsigned sum = 0;
    for (int i = 0; i < TAR_BLOCK; ++i)
        sum += static_cast<unsigned char>(h[i]);
    PutOctal(h + 148, 7, sum);
    h[155] = ' ';
    return header;
}

bool ReadWhole(const QString& Path, QByteArray& Data, QString* Reason)
{
    QFile f(Path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (Reason)
            *Reason = Path + QStringLiteral(": ") + f.errorString();
        return false;
    }
    Data = f.readAll();
    return true;
}

QString SettingsText()
{
    QSettings settings(QStringLiteral("qor srl"), QStringLiteral("ZTD305"));
    // A stored password or key stays out of a file that leaves the workshop.
    static const QRegularExpression secret(QStringLiteral("pass|secret|token|key"),
                                           QRegularExpression::CaseInsensitiveOption);
    QString text = QStringLiteral("# %1\n").arg(settings.fileName());
    // Only the key is tested, group path included, and a match anywhere in it counts: "Keyboard"
    // is left out too. The key itself stays listed.
    for (const QString& key : settings.allKeys())
        text += key + QLatin1Char('=') +
                (secret.match(key).hasMatch() ? QStringLiteral("(left out)") : settings.value(key).toString()) +
                QLatin1Char('\n');
    return text;
}

// Gives text in every case: the version, the loader's error, or "no version" when the entry point
// is missing or returns zero.
QString LibraryVersion(const QString& DllName)
{
    TLibraryModule module;
    if (!module.Load(DllName))
        return module.ErrorString();
    const auto entry = reinterpret_cast<TGetDLLVersion>(module.Resolve("_GetDLLVersion"));
    FILE_VERSION_DATA v{};
    if (!entry || !entry(&v))
        return QStringLiteral("no version");
    return QStringLiteral("%1.%2.%3.%4").arg(v.Major).arg(v.Minor).arg(v.Release).arg(v.Build);
}

QString PortsText(const QString& DllName)
{
    QList<TSerialPortEntry> ports;
    QString error;
    if (!ListSerialPorts(DllName, ports, error))
        return error + QLatin1Char('\n');
    QString text;
    for (const TSerialPortEntry& p : ports)
        text += p.Line() + QLatin1Char('\n');
    return text;
}

} // namespace

QString SupportTranscriptPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/transcript.txt");
}

// Module needs its connection, which is null when its catalogue description could not be parsed. A
// BackupCount of zero or less takes no backups.
TSupportBundle GatherSupportBundle(TSerialDataModule& Module, int BackupCount)
{
    TSupportBundle b;
    const QList<TBackupName> backups = Module.UnitBackup()->List();
    for (int i = 0; i < backups.size() && i < BackupCount; ++i)
        b.Backups << QDir(Module.UnitBackup()->Folder()).absoluteFilePath(backups[i].FileName);
    const QString transcript = Module.QorConnection()->Transcript().isEmpty() ? SupportTranscriptPath()
                                                                              : Module.QorConnection()->Transcript();
    // The rotated file comes first, so the transcripts stand in the archive from older to newer.
    for (const QString& t : {transcript + QStringLiteral(".1"), transcript})
        if (QFileInfo::exists(t))
            b.Transcripts << t;
    const QString dll = Module.QorConnection()->DllName();
    // One arg call with all the texts replaces the markers in a single pass, so a "%1" inside a
    // library's error text is not taken for a marker.
    b.Versions = QStringLiteral("Corvina %1\nQt %2\nSerQorDL %3\nSystem %4 (%5)\nMade %6\n")
                     .arg(QLatin1String(CORVINA_VERSION_TEXT), QLatin1String(qVersion()), LibraryVersion(dll),
                          QSysInfo::prettyProductName(), QSysInfo::currentCpuArchitecture(),
                          QDateTime::currentDateTime().toString(Qt::ISODate));
    b.Settings = SettingsText();
    b.Ports = PortsText(dll);
    return b;
}

QByteArray TarArchive(const QList<TBundleEntry>& Entries)
{
    QByteArray out;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // The outer remainder turns a full block of padding into none. After a 512-byte header and 700
    // data bytes, 1212 % 512 is 188, so 324 zeros bring the archive to 1536.
    auto pad = [&out] { out += QByteArray((TAR_BLOCK - out.size() % TAR_BLOCK) % TAR_BLOCK, '\0'); };
    for (const TBundleEntry& e : Entries) {
        const QByteArray name = e.Name.toUtf8();
        // Must stay the same test as the split in TarHeader, which cuts a name it cannot split to
        // 100 bytes. Names from WriteSupportBundle hold a slash early on, so they fail it only
        // when the file name alone exceeds 100 bytes.
        const int slash = name.lastIndexOf('/', 155);
        if (name.size() > 100 && !(slash > 0 && name.size() - slash - 1 <= 100)) {
            // A POSIX extended header carries the whole name: "<length> path=<name>\n", the
            // length counting its own digits.
            const QByteArray body = " path=" + name + "\n";
            // Starts at one digit and grows until the number counts itself: a 120-byte name makes
            // a body of 127, and 130 is the first length equal to 127 plus its three digits.
            int length = int(body.size()) + 1;
            while (QByteArray::number(length).size() + body.size() != length)
                ++length;
            const QByteArray record = QByteArray::number(length) + body;
            // At most 90 bytes, so this header's own name always fits its field. Type 'x' applies
            // to the entry that follows, so the order matters.
            out += TarHeader("PaxHeader/" + name.right(80), record.size(), now, 'x');
            out += record;
            pad();
        }
        out += TarHeader(name, e.Data.size(), now);
        out += e.Data;
        pad();
    }
    // Two zero blocks mark the end of a tar archive.
    out += QByteArray(2 * TAR_BLOCK, '\0');
    return out;
}

bool WriteSupportBundle(const QString& Path, const TSupportBundle& Bundle, QString* Reason)
{
    QList<TBundleEntry> entries{{kFolder + QStringLiteral("versions.txt"), Bundle.Versions.toUtf8()},
                                {kFolder + QStringLiteral("settings.txt"), Bundle.Settings.toUtf8()},
                                {kFolder + QStringLiteral("ports.txt"), Bundle.Ports.toUtf8()}};
    auto add = [&](const QStringList& Files, const QString& Folder) {
        for (const QString& f : Files) {
            // Only the file name is kept, so the folders on the user's machine do not show in the
            // entry's path.
            TBundleEntry e{kFolder + Folder + QFileInfo(f).fileName(), {}};
            if (!ReadWhole(f, e.Data, Reason))
                return false;
            entries << e;
        }
        return true;
    };
    // The first file that cannot be opened ends the chain, and Reason then names that file.
    if (!add(Bundle.Transcripts, QString()) || !add(Bundle.Backups, QStringLiteral("backups/")) ||
        !add(Bundle.AddedFiles, QStringLiteral("added/")))
        return false;
    return WriteFileReplacing(Path, TarArchive(entries), Reason);
}
