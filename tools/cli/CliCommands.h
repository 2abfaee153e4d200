#pragma once
// The commands of corvina-cli on one data module. Each returns the exit status:
// 0 success, 1 the operation failed (its message is on standard error). A file argument "-"
// is standard input for a file the command reads, standard output for one it writes.

#include "ConfigFile.h"

#include <QString>
#include <QStringList>
#include <cstdio>

class TSerialDataModule;
class TOutputFile; // a file a command writes, "-" for standard output
class TWorkshopRecords;

// How `live` runs: packets until Count is reached (0: no count) or DurationMs has passed
// (0: no duration), as name=value lines or as CSV rows (Separator: null for the locale's
// choice; RawNames: the catalogue's names as column titles).
struct TLiveOptions
{
    int Count = 0;
    qint64 DurationMs = 0;
    bool Csv = false;
    QChar Separator;
    bool RawNames = false;
};

constexpr int EXIT_OK = 0;
constexpr int EXIT_FAILED = 1;
constexpr int EXIT_USAGE = 2;
// diff, as the system's diff tool: 0 nothing differs, 1 something does, 2 trouble.
constexpr int EXIT_SAME = 0;
constexpr int EXIT_DIFFERENT = 1;
constexpr int EXIT_TROUBLE = 2;

class TCliCommands
{
public:
    explicit TCliCommands(TSerialDataModule& DataModule, std::FILE* Out = stdout)
        : m_dm(DataModule), m_out(Out) {}

    // Offline: without the communication library, on the values in memory.
    int Decrypt(const QString& File);
    int Encrypt(const QString& Ini, const QString& File);
    int Defaults(const QString& File);
    int Show(const QString& File);
    // Through the communication library and the unit on Port.
    int Read(int Port, const QString& File);
    int Write(int Port, const QString& File);
    int Live(int Port, const TLiveOptions& Options);
    // One file: against the unit on Port; two files: offline. 0 equal, 1 different, 2 trouble.
    int Diff(int Port, const QStringList& Files);
    // The unit backups, newest first: date, unit identification, file.
    int Backups();
    // Where connects, saves and loads into the unit are recorded (none: not recorded).
    void SetRecords(TWorkshopRecords* Records) { m_records = Records; }
    // The serial ports the communication library offers, one per line.
    int Ports();

private:
    // Standard output: a line, the raw bytes, and the end of the output. A failed write is
    // kept (with the system's reason) until Flush, which reports it: the command then fails,
    // whatever it did, since its output did not arrive.
    void Print(const QString& Line);
    void PrintBytes(const QByteArray& Bytes);
    bool Flush();
    int Finish(int Status) { return Flush() ? Status : EXIT_FAILED; }
    // The end of a command that wrote the file Out (when Ok): standard output gets it when
    // the file is "-".
    int FinishOutput(const TOutputFile& Out, bool Ok);
    // The bytes of a file the command reads ("-": all of standard input), at most MaxSize;
    // false, told on standard error, when it cannot be read.
    bool ReadInput(const QString& File, QByteArray& Bytes, qint64 MaxSize = CONFIG_FILE_MAX_SIZE);
    // The INI text of the configuration file File ("-": standard input); false, told, when it
    // cannot be read or is no configuration file.
    bool ReadConfigurationInput(const QString& File, QByteArray& Text);
    // False, told as "FILE: not found", when a file to read is missing.
    bool InputExists(const QString& File);
    // Loads a configuration file, or standard input, into the items.
    bool LoadInput(const QString& File);
    // How messages name a file argument.
    QString DisplayName(const QString& File);
    void WorkOffline();
    bool Connect(int Port);
    bool ReadLivePacket();
    void Error(const QString& Text, const QString& Details = QString());
    // A failure to record is told and changes nothing else.
    void Record(int Kind, const QString& File);

    TSerialDataModule& m_dm;
    std::FILE* m_out;
    TWorkshopRecords* m_records = nullptr;
    int m_outError = 0; // errno of the first failed write, 0 while none failed
    bool m_outReported = false;
};
