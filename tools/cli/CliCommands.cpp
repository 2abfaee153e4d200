/*
 * Carries out the corvina-cli commands on one shared data module and turns each result into an
 * exit status. Commands for the unit call Connect first and close the link before they return,
 * while Defaults, Show and the two-file Diff call WorkOffline first, so that loading touches only
 * memory. Results pass through PrintBytes, which only remembers a failed write; Flush, mostly
 * reached through Finish, reports it and makes the command fail. A command that writes a file does
 * so through TOutputFile and ends in FinishOutput.
 */
#include "CliCommands.h"

#include "ProgramTexts.h"
#include "ConfigFile.h"
#include "ConfigurationDiff.h"
#include "LiveChannels.h"
#include "LinkFailureTexts.h"
#include "LiveCsvWriter.h"
#include "MessageSink.h"
#include "OutcomeTexts.h"
#include "NumberText.h"
#include "QorConnection.h"
#include "QorNumber.h"
#include "QorPacketData.h"
#include "RecordUnitEvent.h"
#include "RegularFileReader.h"
#include "SerialDataModule.h"
#include "SerialPortList.h"
#include "TextArgument.h"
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
#include <cerrno>
#include <cstring>

namespace {

// The live values' refresh interval.
constexpr qint64 kLiveInterval = 100;

// A line on standard error.
void Tell(const QString& Line)
{
    // The temporary byte array lives until the end of the full expression, so the pointer stays
    // valid during the call.
    std::fprintf(stderr, "%s\n", Line.toLocal8Bit().constData());
}

// Only the exact text "-" counts: "./-" still names an ordinary file.
bool IsStandardStream(const QString& File)
{
    return File == QLatin1String("-");
}

// What a failed write names when the output goes to standard output.
QString StandardOutputName()
{
    return QStringLiteral("standard output");
}

} // namespace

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
    bool Stream() const { return m_stream; }
    // What the command wrote into the file; false when it cannot be read.
    bool Written(QByteArray& Bytes) const
    {
        QFile written(m_file);
        if (!written.open(QIODevice::ReadOnly))
            return false;
        Bytes = written.readAll();
        return true;
    }

private:
    // Declared before m_file because members are initialised in declaration order and m_file's
    // initialiser takes a path from this folder. The folder is deleted with the object, so
    // FinishOutput has to read the file while the object lives.
    QTemporaryDir m_folder;
    QString m_file;
    bool m_stream;
};

void TCliCommands::PrintBytes(const QByteArray& Bytes)
{
    // After the first failure nothing more is written, so m_outError keeps the first reason and
    // the output never resumes after a gap.
    if (m_outError)
        return;
    // A value left in errno by an earlier call would otherwise be taken for the reason. When a
    // short write leaves errno at 0, EIO stands in, because 0 in m_outError means that nothing
    // failed.
    errno = 0;
    if (std::fwrite(Bytes.constData(), 1, size_t(Bytes.size()), m_out) != size_t(Bytes.size()))
        m_outError = errno ? errno : EIO;
}

void TCliCommands::Print(const QString& Line)
{
    // Converts to the local 8-bit encoding, so text that must keep its exact bytes goes through
    // PrintBytes instead, as in Decrypt.
    PrintBytes(Line.toLocal8Bit() + '\n');
}

bool TCliCommands::Flush()
{
    // fwrite can succeed with the bytes still in the stdio buffer; a full disk may then show only
    // at fflush.
    if (!m_outError) {
        errno = 0;
        if (std::fflush(m_out) != 0 || std::ferror(m_out))
            m_outError = errno ? errno : EIO;
    }
    if (!m_outError)
        return true;
    // Live flushes after each packet and again in Finish: the flag keeps one failure from being
    // told twice. m_outError is not reset, so later calls still return false.
    if (!m_outReported) {
        m_outReported = true;
        Error(OutcomeText(m_dm.Translator(), otFileNotWritten),
              StandardOutputName() + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(m_outError)));
    }
    return false;
}

// With Ok false it returns before reading anything, so a partly written file never reaches
// standard output. For a named file only the flush in Finish remains.
int TCliCommands::FinishOutput(const TOutputFile& Out, bool Ok)
{
    if (!Ok)
        return EXIT_FAILED;
    if (Out.Stream()) {
        QByteArray bytes;
        if (!Out.Written(bytes)) {
            Error(OutcomeText(m_dm.Translator(), otFileNotWritten), StandardOutputName());
            return EXIT_FAILED;
        }
        PrintBytes(bytes);
    }
    return Finish(EXIT_OK);
}

// Standard input has no path to check and passes. The test also accepts a folder, and a file can
// vanish after it, so the code that opens the file still has to report its own failures.
bool TCliCommands::InputExists(const QString& File)
{
    if (IsStandardStream(File) || QFileInfo::exists(File))
        return true;
    Error(WithArgument(CliText(m_dm.Translator(), clNotFound), File));
    return false;
}

bool TCliCommands::ReadInput(const QString& File, QByteArray& Bytes, qint64 MaxSize)
{
    if (!InputExists(File))
        return false;
    QString reason;
    // Stays CannotRead when standard input cannot be opened or read; only the size check below
    // changes it.
    TReadFault fault = TReadFault::CannotRead;
    if (!IsStandardStream(File)) {
        if (ReadRegularFile(File, MaxSize, Bytes, &reason, &fault))
            return true;
        Error(FileFaultText(m_dm.Translator(), fault), File + QStringLiteral(": ") + reason);
        return false;
    }
    QFile in;
    if (in.open(stdin, QIODevice::ReadOnly)) {
        // One byte more than allowed is asked for, which shows an excess without reading the rest.
        // With MaxSize 10, an input of 10 bytes gives 10 and passes, while one of 500 gives 11 and
        // is refused as too large.
        Bytes = in.read(MaxSize + 1);
        if (Bytes.size() <= MaxSize && in.error() == QFileDevice::NoError)
            return true;
        if (Bytes.size() > MaxSize) {
            fault = TReadFault::TooLarge;
            reason = QStringLiteral("larger than %1 bytes").arg(MaxSize);
        } else {
            reason = in.errorString();
        }
    } else {
        reason = in.errorString();
    }
    Error(FileFaultText(m_dm.Translator(), fault), CliText(m_dm.Translator(), clStandardInput) + QStringLiteral(": ") + reason);
    return false;
}

// Without a sink the message is dropped, and only the caller's exit status tells of the failure.
void TCliCommands::Error(const QString& Text, const QString& Details)
{
    if (TMessageSink* sink = m_dm.MessageSink())
        sink->ShowError(m_dm.Translator()->GetString(tiFileError, 0), Text, Details);
}

void TCliCommands::Record(int Kind, const QString& File)
{
    QString error;
    // Nothing happens without records. A false result with an empty error text is passed over in
    // silence; only one with a text is told.
    if (m_records && !RecordUnitEvent(m_dm, *m_records, TEventKind(Kind), File, nullptr, &error) && !error.isEmpty())
        Tell(QStringLiteral("corvina-cli: ") + RecordText(m_dm.Translator(), rtUnreachable, error));
}

void TCliCommands::WorkOffline()
{
    // As the program does without the communication library: every item works in memory.
    m_dm.CloseLink(false);
    m_dm.QorConnection()->SetDllName(QString());
}

// Reading and unpacking can each fail, and each failure is told here or in ReadInput, so callers
// just return their status.
bool TCliCommands::ReadConfigurationInput(const QString& File, QByteArray& Text)
{
    QByteArray bytes;
    QString reason;
    if (!ReadInput(File, bytes))
        return false;
    TConfigFileFault fault = TConfigFileFault::None;
    if (!ReadConfigContainer(bytes, Text, &reason, &fault)) {
        Error(FileFaultText(m_dm.Translator(), fault), DisplayName(File) + QStringLiteral(": ") + reason);
        return false;
    }
    return true;
}

int TCliCommands::Decrypt(const QString& File)
{
    QByteArray text;
    if (!ReadConfigurationInput(File, text))
        return EXIT_FAILED;
    PrintBytes(text);
    return Finish(EXIT_OK);
}

int TCliCommands::Encrypt(const QString& Ini, const QString& File)
{
    QByteArray text;
    QString reason;
    // A longer text would make a file that nothing reads: it is refused before anything is written.
    if (!ReadInput(Ini, text, CONFIG_FILE_MAX_TEXT))
        return EXIT_FAILED;
    const TOutputFile out(File);
    if (!WriteConfigFile(out.Path(), text, &reason)) {
        // For "-" the path written to is a temporary one, so the message names standard output
        // instead.
        Error(OutcomeText(m_dm.Translator(), otFileNotWritten),
              (IsStandardStream(File) ? StandardOutputName() : File) + QStringLiteral(": ") + reason);
        return EXIT_FAILED;
    }
    return FinishOutput(out, true);
}

int TCliCommands::Defaults(const QString& File)
{
    WorkOffline();
    m_dm.ResetAllToDefault();
    const TOutputFile out(File);
    // The save runs while the arguments are evaluated, so FinishOutput starts with the file
    // already written or with Ok false.
    return FinishOutput(out, m_dm.SaveConfiguration(out.Path()));
}

QString TCliCommands::DisplayName(const QString& File)
{
    return IsStandardStream(File) ? CliText(m_dm.Translator(), clStandardInput) : File;
}

// Where the values go depends on what the caller did before: after Connect they go to the unit,
// after WorkOffline they stay in memory. Standard input has no path to hand on, so it is unpacked
// here and loaded as text.
bool TCliCommands::LoadInput(const QString& File)
{
    if (!IsStandardStream(File))
        return InputExists(File) && m_dm.LoadConfiguration(File);
    QByteArray text;
    return ReadConfigurationInput(File, text) && m_dm.LoadConfigurationText(text, DisplayName(File));
}

int TCliCommands::Show(const QString& File)
{
    WorkOffline();
    // The items start from their defaults and not from whatever the module held before.
    m_dm.ResetAllToDefault();
    // A refused file changes nothing: there is nothing of it to show.
    if (!LoadInput(File))
        return EXIT_FAILED;
    // qobject_cast gives null for components of other types, which are passed over; the lines keep
    // the order of Components().
    for (QObject* c : m_dm.Components())
        if (auto* number = qobject_cast<TQorNumber*>(c))
            Print(number->Name() + QLatin1Char('\t') + FloatToStr(number->GetDouble()) + QLatin1Char('\t')
                  + QString::number(number->RawValue()));
    return Finish(EXIT_OK);
}

// The connection's state decides on success, not the returned code, which only selects whether to
// record and what failure to report. After true the caller has to call CloseLink; after false it
// returns at once.
bool TCliCommands::Connect(int Port)
{
    const std::int8_t r = m_dm.ConnectUnit(Port, 0);
    if (m_dm.QorConnection()->IsUnitConnected()) {
        // A failed backup changes nothing else; it is told once, as the status bar would.
        const QString backup = m_dm.UnitBackup()->Status();
        if (m_dm.UnitBackup()->Failed())
            Tell(QStringLiteral("corvina-cli: ") + backup);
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
    // The record gets the argument as typed, so "-" stays "-" and the temporary path does not
    // appear.
    if (ok)
        Record(int(TEventKind::Save), File);
    // The link is closed before the output is copied, so a slow reader of standard output does not
    // hold the unit's link open.
    m_dm.CloseLink(false);
    return FinishOutput(out, ok);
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
    // Nothing was printed to m_out, so there is no output to flush and the status is returned
    // directly.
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
    // The record is a 4-byte count followed by the packet from offset 4: a packet of 20 bytes
    // fills record[4] to record[23].
    std::array<char, TQorPacketData::kPacketBufferSize> record{};
    int length = TQorPacketData::kPacketCapacity;
    const bool ok = connection->WithLink([&](ISerialLink* Link) {
        return Link->ReadPacket(packets.first()->CodeWord(), record.data() + 4, &length);
    });
    // The length is checked before it becomes the count in the record, which therefore lies
    // between 0 and kPacketCapacity.
    if (!ok || length < 0 || length > TQorPacketData::kPacketCapacity)
        return false;
    const std::int32_t count = length;
    // Copied with memcpy because a char array may not be accessed as an int32 under the aliasing
    // rules.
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
        PrintBytes(TLiveCsvWriter::ByteOrderMark);
        Print(TLiveCsvWriter::HeaderRow(channels, format, Options.RawNames ? nullptr : m_dm.Translator()));
    }
    int status = EXIT_OK;
    QElapsedTimer clock;
    clock.start();
    // With Count 0 the loop runs until the duration is over, a read fails or the output cannot be
    // written.
    for (int k = 0; Options.Count == 0 || k < Options.Count; ++k) {
        // Paced on the clock, so a recording of S seconds holds S / 0.1 packets.
        const qint64 due = qint64(k) * kLiveInterval;
        // With DurationMs 1000, packets 0 to 9 are due at 0 to 900 ms and are read; packet 10, due
        // at 1000, ends the loop after ten.
        if (Options.DurationMs > 0 && due >= Options.DurationMs)
            break;
        // Due times count from the start, so one slow read does not shift the later ones. Packet 3
        // is due at 300 ms: reached at 290 it waits 10 ms, reached at 320 it is read at once.
        if (const qint64 wait = due - clock.elapsed(); wait > 0)
            QThread::msleep(static_cast<unsigned long>(wait));
        if (!ReadLivePacket()) {
            if (TMessageSink* sink = m_dm.MessageSink())
                sink->ShowError(LinkErrorCaption(), QStringLiteral("It's impossible to read the live values"));
            // The status is kept and the loop left, so that the link is still closed and the
            // output flushed below.
            status = EXIT_FAILED;
            break;
        }
        // Read after the packet has updated the items, and from the same channel list as the
        // header row, so values and titles line up.
        const QVector<double> values = LiveValuesNow(channels);
        if (Options.Csv) {
            Print(TLiveCsvWriter::DataRow(QDateTime::currentDateTime(), values, format));
        } else {
            for (int c = 0; c < channels.size(); ++c)
                Print(channels[c].Name + QLatin1Char('=') + FloatToStr(values[c]));
            Print(QString());
        }
        // Each packet as it comes; output that cannot be written ends the recording.
        if (!Flush()) {
            status = EXIT_FAILED;
            break;
        }
    }
    m_dm.CloseLink(false);
    return Finish(status);
}

// Failures return EXIT_TROUBLE and not EXIT_FAILED, whose value 1 is also EXIT_DIFFERENT. Files
// has to hold one or two names, since any size but 1 reaches files[1].
int TCliCommands::Diff(int Port, const QStringList& Files)
{
    // The comparison reads files by name: standard input goes into a file of its own first.
    QStringList files = Files;
    // Has to outlive the comparison, because the copy of standard input is deleted with it.
    QTemporaryDir folder;
    for (QString& f : files) {
        if (!InputExists(f))
            return EXIT_TROUBLE;
        if (IsStandardStream(f)) {
            QByteArray bytes;
            if (!ReadInput(f, bytes))
                return EXIT_TROUBLE;
            f = folder.filePath(QStringLiteral("standard-input"));
            // Closed at the end of this iteration, which hands its buffered bytes to the system
            // before the comparison opens the file by name.
            QFile copy(f);
            if (!copy.open(QIODevice::WriteOnly) || copy.write(bytes) != bytes.size()) {
                Error(OutcomeText(m_dm.Translator(), otFileNotWritten), f + QStringLiteral(": ") + copy.errorString());
                return EXIT_TROUBLE;
            }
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
        Print(row.Name + QLatin1Char('\t') + row.First + QLatin1Char('\t') + row.Second);
    // Finish would turn failed output into EXIT_FAILED, which a script would read as "different".
    if (!Flush())
        return EXIT_TROUBLE;
    return diff.Rows.isEmpty() ? EXIT_SAME : EXIT_DIFFERENT;
}

// Uses the library's name from the connection without connecting to a unit. A failure goes
// straight to standard error and not through the sink.
int TCliCommands::Ports()
{
    QList<TSerialPortEntry> ports;
    QString error;
    if (!ListSerialPorts(m_dm.QorConnection()->DllName(), ports, error)) {
        std::fprintf(stderr, "corvina-cli: %s\n", error.toLocal8Bit().constData());
        return EXIT_FAILED;
    }
    for (const TSerialPortEntry& p : ports)
        Print(p.Line());
    return Finish(EXIT_OK);
}

int TCliCommands::Backups()
{
    // Written in blocks, with the folder's part of the paths encoded once: thousands of
    // backups print at once.
    const QList<TBackupName> backups = m_dm.UnitBackup()->List();
    // The closing slash keeps a folder "backup" from also matching paths in "backup2".
    const QString folder = QDir(m_dm.UnitBackup()->Folder()).absolutePath() + QLatin1Char('/');
    const QByteArray folderBytes = QFile::encodeName(folder);
    constexpr qsizetype kBlock = 64 * 1024;
    QByteArray text;
    text.reserve(kBlock + 1024);
    QString unit;
    QByteArray unitBytes;
    for (const TBackupName& b : backups) {
        // Neighbouring entries of one unit share the encoded name, which is converted again only
        // when the unit changes.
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
        // Tested after a whole line is added, so a block can exceed kBlock by part of a line but
        // never splits one.
        if (text.size() >= kBlock) {
            PrintBytes(text);
            text.clear();
        }
    }
    // Prints what is left below a full block. Without backups this is an empty write, which
    // PrintBytes accepts, and the command succeeds.
    PrintBytes(text);
    return Finish(EXIT_OK);
}
