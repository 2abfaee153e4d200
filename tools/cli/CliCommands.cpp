#include "CliCommands.h"

#include "ProgramTexts.h"
#include "ConfigFile.h"
#include "ConfigurationDiff.h"
#include "LiveChannels.h"
#include "LiveCsvWriter.h"
#include "MessageSink.h"
#include "NumberText.h"
#include "QorConnection.h"
#include "QorNumber.h"
#include "QorPacketData.h"
#include "RecordUnitEvent.h"
#include "RegularFileReader.h"
#include "SerialDataModule.h"
#include "SerialPortList.h"
#include "Translator.h"
#include "UnitBackup.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <array>
#include <cstring>

namespace {

// The live values' refresh interval.
constexpr qint64 kLiveInterval = 100;

void Print(std::FILE* Out, const QString& Line)
{
    std::fprintf(Out, "%s\n", Line.toLocal8Bit().constData());
}

bool IsStandardStream(const QString& File)
{
    return File == QLatin1String("-");
}

// A file the command writes: "-" is a file in a folder of its own, copied to standard output
// once the command has written it whole, so that the output is the file or nothing.
class TOutputFile
{
public:
    explicit TOutputFile(const QString& File)
        : m_file(IsStandardStream(File) ? m_folder.filePath(QStringLiteral("standard-output")) : File),
          m_stream(IsStandardStream(File))
    {
    }
    QString Path() const { return m_file; }
    // Copies the written file to Out; true at once for an ordinary file.
    bool Finish(std::FILE* Out) const
    {
        if (!m_stream)
            return true;
        QFile written(m_file);
        if (!written.open(QIODevice::ReadOnly))
            return false;
        const QByteArray bytes = written.readAll();
        return std::fwrite(bytes.constData(), 1, size_t(bytes.size()), Out) == size_t(bytes.size())
               && std::fflush(Out) == 0;
    }

private:
    QTemporaryDir m_folder;
    QString m_file;
    bool m_stream;
};

} // namespace

bool TCliCommands::InputExists(const QString& File)
{
    if (IsStandardStream(File) || QFileInfo::exists(File))
        return true;
    Error(CliText(m_dm.Translator(), clNotFound).replace(QStringLiteral("%s"), File));
    return false;
}

bool TCliCommands::ReadInput(const QString& File, QByteArray& Bytes)
{
    if (!InputExists(File))
        return false;
    QString reason;
    if (!IsStandardStream(File)) {
        if (ReadRegularFile(File, CONFIG_FILE_MAX_SIZE, Bytes, &reason))
            return true;
        Error(m_dm.Translator()->GetString(tiProtectionError, 0), File + QStringLiteral(": ") + reason);
        return false;
    }
    QFile in;
    if (in.open(stdin, QIODevice::ReadOnly)) {
        Bytes = in.read(CONFIG_FILE_MAX_SIZE + 1);
        if (Bytes.size() <= CONFIG_FILE_MAX_SIZE && in.error() == QFileDevice::NoError)
            return true;
        reason = Bytes.size() > CONFIG_FILE_MAX_SIZE ? QStringLiteral("larger than %1 bytes").arg(CONFIG_FILE_MAX_SIZE)
                                                     : in.errorString();
    } else {
        reason = in.errorString();
    }
    Error(m_dm.Translator()->GetString(tiProtectionError, 0), CliText(m_dm.Translator(), clStandardInput)
                                                                  + QStringLiteral(": ") + reason);
    return false;
}

void TCliCommands::Error(const QString& Text, const QString& Details)
{
    if (TMessageSink* sink = m_dm.MessageSink())
        sink->ShowError(m_dm.Translator()->GetString(tiFileError, 0), Text, Details);
}

void TCliCommands::Record(int Kind, const QString& File)
{
    QString error;
    if (m_records && !RecordUnitEvent(m_dm, *m_records, TEventKind(Kind), File, nullptr, &error) && !error.isEmpty())
        Print(stderr, QStringLiteral("corvina-cli: ") + RecordText(m_dm.Translator(), rtUnreachable, error));
}

void TCliCommands::WorkOffline()
{
    // As the program does without the communication library: every item works in memory.
    m_dm.CloseLink(false);
    m_dm.QorConnection()->SetDllName(QString());
}

int TCliCommands::Decrypt(const QString& File)
{
    QByteArray bytes, text;
    QString reason;
    if (!ReadInput(File, bytes))
        return EXIT_FAILED;
    if (!ReadConfigContainer(bytes, text, &reason)) {
        Error(m_dm.Translator()->GetString(tiProtectionError, 0), DisplayName(File) + QStringLiteral(": ") + reason);
        return EXIT_FAILED;
    }
    std::fwrite(text.constData(), 1, size_t(text.size()), m_out);
    std::fflush(m_out);
    return EXIT_OK;
}

int TCliCommands::Encrypt(const QString& Ini, const QString& File)
{
    QByteArray text;
    QString reason;
    if (!ReadInput(Ini, text))
        return EXIT_FAILED;
    const TOutputFile out(File);
    if (!WriteConfigFile(out.Path(), text, &reason)) {
        Error(m_dm.Translator()->GetString(tiProtectionError, 0), DisplayName(File) + QStringLiteral(": ") + reason);
        return EXIT_FAILED;
    }
    return out.Finish(m_out) ? EXIT_OK : EXIT_FAILED;
}

int TCliCommands::Defaults(const QString& File)
{
    WorkOffline();
    m_dm.ResetAllToDefault();
    const TOutputFile out(File);
    return m_dm.SaveConfiguration(out.Path()) && out.Finish(m_out) ? EXIT_OK : EXIT_FAILED;
}

QString TCliCommands::DisplayName(const QString& File)
{
    return IsStandardStream(File) ? CliText(m_dm.Translator(), clStandardInput) : File;
}

bool TCliCommands::LoadInput(const QString& File)
{
    if (!IsStandardStream(File))
        return InputExists(File) && m_dm.LoadConfiguration(File);
    QByteArray bytes, text;
    QString reason;
    if (!ReadInput(File, bytes))
        return false;
    if (!ReadConfigContainer(bytes, text, &reason)) {
        if (TMessageSink* sink = m_dm.MessageSink())
            sink->ShowError(m_dm.Translator()->GetString(tiFileError, 0), m_dm.Translator()->GetString(tiProtectionError, 0),
                            DisplayName(File) + QStringLiteral(": ") + reason);
        return false;
    }
    return m_dm.LoadConfigurationText(text, DisplayName(File));
}

int TCliCommands::Show(const QString& File)
{
    WorkOffline();
    m_dm.ResetAllToDefault();
    // A refused file changes nothing: there is nothing of it to show.
    if (!LoadInput(File))
        return EXIT_FAILED;
    for (QObject* c : m_dm.Components())
        if (auto* number = qobject_cast<TQorNumber*>(c))
            Print(m_out, number->Name() + QLatin1Char('\t') + FloatToStr(number->GetDouble())
                             + QLatin1Char('\t') + QString::number(number->RawValue()));
    std::fflush(m_out);
    return EXIT_OK;
}

bool TCliCommands::Connect(int Port)
{
    const std::int8_t r = m_dm.ConnectUnit(Port, 0);
    if (m_dm.QorConnection()->IsUnitConnected()) {
        // A failed backup changes nothing else; it is told once, as the status bar would.
        const QString backup = m_dm.UnitBackup()->Status();
        if (m_dm.UnitBackup()->Failed())
            Print(stderr, QStringLiteral("corvina-cli: ") + backup);
        if (r != 1)
            Record(int(TEventKind::Connect), QString());
        return true;
    }
    m_dm.ReportConnectFailure(r);
    return false;
}

int TCliCommands::Read(int Port, const QString& File)
{
    if (!Connect(Port))
        return EXIT_FAILED;
    // A file must hold what the unit holds: with any parameter not read (the read-all has
    // named them) nothing is saved.
    if (!m_dm.UnreadItems().isEmpty() || !m_dm.UnconvertibleItems().isEmpty()) {
        m_dm.CloseLink(false);
        return EXIT_FAILED;
    }
    const TOutputFile out(File);
    const bool ok = m_dm.SaveConfiguration(out.Path());
    if (ok)
        Record(int(TEventKind::Save), File);
    m_dm.CloseLink(false);
    return ok && out.Finish(m_out) ? EXIT_OK : EXIT_FAILED;
}

int TCliCommands::Write(int Port, const QString& File)
{
    // The file first: a missing one needs no unit to be told.
    if (!InputExists(File))
        return EXIT_FAILED;
    if (!Connect(Port))
        return EXIT_FAILED;
    const bool ok = LoadInput(File);
    if (ok)
        Record(int(TEventKind::Load), File);
    m_dm.CloseLink(false);
    return ok ? EXIT_OK : EXIT_FAILED;
}

bool TCliCommands::ReadLivePacket()
{
    // One packet read feeds every live value, as a refresh cycle does.
    QList<TQorPacketData*> packets;
    for (QObject* c : m_dm.Components())
        if (auto* p = qobject_cast<TQorPacketData*>(c))
            packets << p;
    if (packets.isEmpty())
        return false;
    TQorConnection* connection = m_dm.QorConnection();
    std::array<char, TQorPacketData::kPacketBufferSize> record{};
    int length = TQorPacketData::kPacketCapacity;
    const bool ok = connection->WithLink([&](ISerialLink* Link) {
        return Link->ReadPacket(packets.first()->CodeWord(), record.data() + 4, &length);
    });
    if (!ok || length < 0 || length > TQorPacketData::kPacketCapacity)
        return false;
    const std::int32_t count = length;
    std::memcpy(record.data(), &count, sizeof count);
    for (TQorPacketData* p : packets)
        p->UpdateData(record.data());
    return true;
}

int TCliCommands::Live(int Port, const TLiveOptions& Options)
{
    if (!Connect(Port))
        return EXIT_FAILED;
    const QList<TLiveChannel> channels = LiveChannels(m_dm);
    const TCsvFormat format =
        Options.Separator.isNull() ? TCsvFormat::ForLocale() : TCsvFormat::WithSeparator(Options.Separator);
    if (Options.Csv) {
        std::fwrite(TLiveCsvWriter::ByteOrderMark.constData(), 1, size_t(TLiveCsvWriter::ByteOrderMark.size()), m_out);
        Print(m_out, TLiveCsvWriter::HeaderRow(channels, format, Options.RawNames ? nullptr : m_dm.Translator()));
    }
    int status = EXIT_OK;
    QElapsedTimer clock;
    clock.start();
    for (int k = 0; Options.Count == 0 || k < Options.Count; ++k) {
        // Paced on the clock, so a recording of S seconds holds S / 0.1 packets.
        const qint64 due = qint64(k) * kLiveInterval;
        if (Options.DurationMs > 0 && due >= Options.DurationMs)
            break;
        if (const qint64 wait = due - clock.elapsed(); wait > 0)
            QThread::msleep(static_cast<unsigned long>(wait));
        if (!ReadLivePacket()) {
            Error(QStringLiteral("It's impossible to read the live values"));
            status = EXIT_FAILED;
            break;
        }
        const QVector<double> values = LiveValuesNow(channels);
        if (Options.Csv) {
            Print(m_out, TLiveCsvWriter::DataRow(QDateTime::currentDateTime(), values, format));
        } else {
            for (int c = 0; c < channels.size(); ++c)
                Print(m_out, channels[c].Name + QLatin1Char('=') + FloatToStr(values[c]));
            Print(m_out, QString());
        }
        std::fflush(m_out);
    }
    m_dm.CloseLink(false);
    return status;
}

int TCliCommands::Diff(int Port, const QStringList& Files)
{
    // The comparison reads files by name: standard input goes into a file of its own first.
    QStringList files = Files;
    QTemporaryDir folder;
    for (QString& f : files) {
        if (!InputExists(f))
            return EXIT_TROUBLE;
        if (IsStandardStream(f)) {
            QByteArray bytes;
            if (!ReadInput(f, bytes))
                return EXIT_TROUBLE;
            f = folder.filePath(QStringLiteral("standard-input"));
            QFile copy(f);
            if (!copy.open(QIODevice::WriteOnly) || copy.write(bytes) != bytes.size())
                return EXIT_TROUBLE;
        }
    }
    TConfigurationDiff diff;
    if (files.size() == 1) {
        if (!Connect(Port))
            return EXIT_TROUBLE;
        diff = CompareWithFile(m_dm, files[0]);
        m_dm.CloseLink(false);
    } else {
        WorkOffline();
        diff = CompareFiles(m_dm, files[0], files[1]);
    }
    if (!diff.Ok) {
        if (TMessageSink* sink = m_dm.MessageSink())
            sink->ShowError(BackupText(m_dm.Translator(), btCompareFailed), diff.Error);
        return EXIT_TROUBLE;
    }
    for (const TDiffRow& row : diff.Rows)
        Print(m_out, row.Name + QLatin1Char('\t') + row.First + QLatin1Char('\t') + row.Second);
    std::fflush(m_out);
    return diff.Rows.isEmpty() ? EXIT_SAME : EXIT_DIFFERENT;
}

int TCliCommands::Ports()
{
    QList<TSerialPortEntry> ports;
    QString error;
    if (!ListSerialPorts(m_dm.QorConnection()->DllName(), ports, error)) {
        std::fprintf(stderr, "corvina-cli: %s\n", error.toLocal8Bit().constData());
        return EXIT_FAILED;
    }
    for (const TSerialPortEntry& p : ports)
        Print(m_out, p.Line());
    if (std::fflush(m_out) != 0 || std::ferror(m_out)) {
        std::fprintf(stderr, "corvina-cli: the list could not be written\n");
        return EXIT_FAILED;
    }
    return EXIT_OK;
}

int TCliCommands::Backups()
{
    // Written in blocks, with the folder's part of the paths encoded once: thousands of
    // backups print at once.
    const QList<TBackupName> backups = m_dm.UnitBackup()->List();
    const QString folder = QDir(m_dm.UnitBackup()->Folder()).absolutePath() + QLatin1Char('/');
    const QByteArray folderBytes = QFile::encodeName(folder);
    constexpr qsizetype kBlock = 64 * 1024;
    QByteArray text;
    text.reserve(kBlock + 1024);
    QString unit;
    QByteArray unitBytes;
    for (const TBackupName& b : backups) {
        if (b.Unit != unit) {
            unit = b.Unit;
            unitBytes = unit.toLocal8Bit();
        }
        text += BackupStampText(b.Seconds).toLatin1();
        text += '\t';
        text += unitBytes;
        text += '\t';
        if (b.FileName.startsWith(folder))
            text += folderBytes + QStringView(b.FileName).mid(folder.size()).toLocal8Bit();
        else
            text += QFile::encodeName(b.FileName);
        text += '\n';
        if (text.size() >= kBlock) {
            std::fwrite(text.constData(), 1, size_t(text.size()), m_out);
            text.clear();
        }
    }
    std::fwrite(text.constData(), 1, size_t(text.size()), m_out);
    std::fflush(m_out);
    return EXIT_OK;
}
