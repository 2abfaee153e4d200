#pragma once
// A recording of the live values as CSV: a header row with every column's name and unit, then
// one row per packet: the time in ISO 8601 with milliseconds, then one value per live value.
// Numbers always use the full stop, whatever the user's regional settings, so that every
// spreadsheet and script reads the file the same way.

#include "LiveChannels.h"

#include <QDateTime>
#include <QFile>
#include <QString>
#include <QVector>
#include <cstdio>

class TLiveCsvWriter
{
public:
    // The header row ("time,VAL_GIRI [rpm],...") and a data row, without line end.
    static QString HeaderRow(const QList<TLiveChannel>& Channels);
    static QString DataRow(const QDateTime& Time, const QVector<double>& Values);

    // Opens (creates or truncates) Path and writes the header. False with Error() set when the
    // file cannot be written.
    bool Open(const QString& Path, const QList<TLiveChannel>& Channels);
    // Writes one row and pushes it to the file at once, so a recording cut short keeps every
    // row written before. False with Error() set on a failed write.
    bool Write(const QDateTime& Time, const QVector<double>& Values);
    // Closes the file; false when the last rows could not be written.
    bool Close();

    bool IsOpen() const { return m_file.isOpen(); }
    QString FileName() const { return m_file.fileName(); }
    int Rows() const { return m_rows; }
    QString Error() const { return m_error; }

private:
    bool WriteLine(const QString& Line);

    QFile m_file;
    int m_rows = 0;
    QString m_error;
};
