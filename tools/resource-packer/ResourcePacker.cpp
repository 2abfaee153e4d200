// Build-time tool: attaches a resource directory to a freshly linked library or program.
//
//   corvina-resource-packer --output FILE [--strings-per-language N]
//       [--strings LANGUAGE TEXTFILE]...          string tables (ids LANGUAGE * N + index)
//       [--file TYPE NAME LANGUAGE PATH]...       any resource from a file
//       [--version LANGUAGE RECORDFILE]           the version record, from its text file
//       [--objcopy PATH]                          carry the resources in the file's own ELF
//                                                 section (made with that objcopy), not appended
//
// TYPE and NAME are numbers or names ("14", "AVI", "MAINICON"); LANGUAGE is decimal or
// 0x-hex. String tables go under language 0x0409. The file's resource area is replaced as a
// whole, so running the tool again on the same file gives the same result.
//
// Version record text: one "key=value" line each: FileVersion, ProductVersion (fixed part, four
// numbers), FileOS, FileType, StringTable (its key), Translation=LANG,CODEPAGE, and
// "String:NAME=VALUE" for each entry of the string table, in order.

#include "LanguageTextFile.h"
#include "LibraryResource.h"

#include <QCoreApplication>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {

int Fail(const QString& why)
{
    std::fprintf(stderr, "corvina-resource-packer: %s\n", qPrintable(why));
    return 1;
}

bool ParseNumber(const QString& s, quint32& v)
{
    bool ok = false;
    v = s.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive) ? s.mid(2).toUInt(&ok, 16) : s.toUInt(&ok, 10);
    return ok;
}

bool ParseVersion4(const QString& s, std::array<quint16, 4>& v)
{
    const QStringList parts = s.split(u'.');
    if (parts.size() != 4)
        return false;
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        uint n = parts[i].toUInt(&ok);
        if (!ok || n > 0xffff)
            return false;
        v[i] = quint16(n);
    }
    return true;
}

bool ReadVersionRecord(const QString& recordFile, TVersionRecord& v, QString& error)
{
    QFile f(recordFile);
    if (!f.open(QIODevice::ReadOnly)) {
        error = recordFile + QStringLiteral(": cannot open");
        return false;
    }
    const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
    for (qsizetype n = 0; n < lines.size(); ++n) {
        QString line = lines[n].trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const qsizetype eq = line.indexOf(u'=');
        const QString key = line.left(eq);
        const QString value = line.mid(eq + 1);
        quint32 num = 0;
        bool ok = eq > 0;
        if (!ok) {
        } else if (key == QLatin1String("FileVersion"))
            ok = ParseVersion4(value, v.FileVersion);
        else if (key == QLatin1String("ProductVersion"))
            ok = ParseVersion4(value, v.ProductVersion);
        else if (key == QLatin1String("FileOS") && (ok = ParseNumber(value, num)))
            v.FileOS = num;
        else if (key == QLatin1String("FileType") && (ok = ParseNumber(value, num)))
            v.FileType = num;
        else if (key == QLatin1String("StringTable"))
            v.StringTableKey = value;
        else if (key == QLatin1String("Translation")) {
            const QStringList pair = value.split(u',');
            quint32 lang = 0, cp = 0;
            ok = pair.size() == 2 && ParseNumber(pair[0].trimmed(), lang) && ParseNumber(pair[1].trimmed(), cp)
                 && lang <= 0xffff && cp <= 0xffff;
            if (ok)
                v.Translations.append({quint16(lang), quint16(cp)});
        } else if (key.startsWith(QLatin1String("String:")))
            v.Strings.append({key.mid(7), value});
        else
            ok = false;
        if (!ok) {
            error = QStringLiteral("%1:%2: bad line").arg(recordFile).arg(n + 1);
            return false;
        }
    }
    return true;
}

// Puts Directory into the section of Output: the area is written alone into a file of its own
// (so its offsets count from the section's start) and objcopy replaces the section with it.
bool WriteResourceSection(const QString& Objcopy, const QString& Output, const TResourceDirectory& Directory,
                          QString& Error)
{
    QTemporaryDir work;
    const QString area = work.filePath(QStringLiteral("area"));
    QFile empty(area);
    if (!work.isValid() || !empty.open(QIODevice::WriteOnly)) {
        Error = QStringLiteral("cannot write a temporary file");
        return false;
    }
    empty.close();
    if (!WriteResourceArea(area, Directory, &Error))
        return false;
    const QString section = QString::fromLatin1(ResourceSectionName);
    QStringList args{QStringLiteral("--remove-section=") + section};
    if (!Directory.IsEmpty())
        args << QStringLiteral("--add-section") << section + QLatin1Char('=') + area
             << QStringLiteral("--set-section-flags") << section + QStringLiteral("=readonly,contents");
    args << Output;
    QProcess objcopy;
    objcopy.setProcessChannelMode(QProcess::MergedChannels);
    objcopy.start(Objcopy, args);
    if (!objcopy.waitForFinished(60000) || objcopy.exitStatus() != QProcess::NormalExit || objcopy.exitCode() != 0) {
        Error = Objcopy + QStringLiteral(": ") + QString::fromLocal8Bit(objcopy.readAll()) + objcopy.errorString();
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QString output;
    QString objcopy;
    int perLanguage = 0;
    QList<QPair<int, QString>> stringFiles;
    TResourceDirectory directory;

    for (qsizetype i = 0; i < args.size(); ++i) {
        auto need = [&](qsizetype n) { return i + n < args.size(); };
        const QString& a = args[i];
        quint32 num = 0;
        if (a == QLatin1String("--output") && need(1)) {
            output = args[++i];
        } else if (a == QLatin1String("--strings-per-language") && need(1) && ParseNumber(args[i + 1], num) && num > 0) {
            perLanguage = int(num);
            ++i;
        } else if (a == QLatin1String("--strings") && need(2) && ParseNumber(args[i + 1], num)) {
            stringFiles.append({int(num), args[i + 2]});
            i += 2;
        } else if (a == QLatin1String("--file") && need(4) && ParseNumber(args[i + 3], num) && num <= 0xffff) {
            QFile f(args[i + 4]);
            if (!f.open(QIODevice::ReadOnly))
                return Fail(args[i + 4] + QStringLiteral(": cannot open"));
            const QByteArray data = f.readAll();
            if (data.isEmpty())
                return Fail(args[i + 4] + QStringLiteral(": empty"));
            directory.Set({TResourceName::Parse(args[i + 1]), TResourceName::Parse(args[i + 2]), quint16(num), data});
            i += 4;
        } else if (a == QLatin1String("--objcopy") && need(1)) {
            objcopy = args[++i];
        } else if (a == QLatin1String("--version") && need(2) && ParseNumber(args[i + 1], num) && num <= 0xffff) {
            TVersionRecord v;
            QString error;
            if (!ReadVersionRecord(args[i + 2], v, error))
                return Fail(error);
            directory.Set({TResourceName(RT_VERSION), TResourceName(1), quint16(num), v.Encode()});
            i += 2;
        } else {
            return Fail(QStringLiteral("bad argument \"%1\"").arg(a));
        }
    }
    if (output.isEmpty())
        return Fail(QStringLiteral("no --output"));

    if (!stringFiles.isEmpty()) {
        if (perLanguage <= 0)
            return Fail(QStringLiteral("--strings needs --strings-per-language"));
        QMap<quint32, QString> byId;
        for (const auto& [language, fileName] : stringFiles) {
            QMap<int, QString> texts;
            QString error;
            if (!ReadLanguageTextFile(fileName, perLanguage - 1, texts, error))
                return Fail(error);
            for (auto it = texts.cbegin(); it != texts.cend(); ++it)
                byId.insert(quint32(language) * quint32(perLanguage) + quint32(it.key()), it.value());
        }
        // One block per 16 ids; blocks without any text are left out.
        QMap<quint32, TStringBlock> blocks;
        for (auto it = byId.cbegin(); it != byId.cend(); ++it)
            blocks[it.key() / 16 + 1][it.key() % 16] = it.value();
        for (auto it = blocks.cbegin(); it != blocks.cend(); ++it) {
            const QByteArray data = EncodeStringBlock(it.value());
            if (data.isEmpty())
                return Fail(QStringLiteral("a text of block %1 is too long").arg(it.key()));
            directory.Set({TResourceName(RT_STRING), TResourceName(it.key()), LANG_ENGLISH_US, data});
        }
    }

    QString error;
    if (objcopy.isEmpty() ? !WriteResourceArea(output, directory, &error)
                          : !WriteResourceArea(output, TResourceDirectory(), &error)
                                || !WriteResourceSection(objcopy, output, directory, error))
        return Fail(error);
    return 0;
}
