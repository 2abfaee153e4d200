#pragma once
// A recording of the live values as CSV for the spreadsheets installers use: UTF-8 with a byte
// order mark, a row of column titles (the time, then every live value with its unit), then one
// row per packet: the time in ISO 8601 with milliseconds, then one value per live value.
//
// The format follows the user's locale, as a spreadsheet there reads CSV: where the decimal
// separator is a comma, numbers carry the comma and the fields are separated by ";"; elsewhere
// by "," with the full stop. A separator chosen by hand that is the decimal separator itself
// gives numbers with the full stop. The titles are the live values' names in the installer's
// language (Translator), or the catalogue's names ("VAL_GIRI [rpm]") without one.

#include "LiveChannels.h"

#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <QString>
#include <QVector>
#include <cstdio>

class TTranslator;

struct TCsvFormat
{
    QChar Separator = QLatin1Char(',');
    QChar Decimal = QLatin1Char('.');

    // The locale's: ";" and "," where its decimal separator is a comma, "," and "." elsewhere.
    static TCsvFormat ForLocale(const QLocale& Locale = QLocale());
    // Separator instead of the locale's; the full stop for numbers when it is the decimal one.
    static TCsvFormat WithSeparator(QChar Separator, const QLocale& Locale = QLocale());
};

class TLiveCsvWriter
{
public:
    // The byte order mark that begins every recording, for the spreadsheet to read UTF-8.
    static const QByteArray ByteOrderMark;

    // The title row ("Ora;Giri motore [rpm];..." or "time,VAL_GIRI [rpm],...") and a data row,
    // without line end.
    static QString HeaderRow(const QList<TLiveChannel>& Channels, const TCsvFormat& Format = TCsvFormat(),
                             TTranslator* Translator = nullptr);
    static QString DataRow(const QDateTime& Time, const QVector<double>& Values, const TCsvFormat& Format = TCsvFormat());

    // Opens (creates or truncates) Path and writes the byte order mark and the title row.
    // False with Error() set when the file cannot be written.
    bool Open(const QString& Path, const QList<TLiveChannel>& Channels, const TCsvFormat& Format = TCsvFormat::ForLocale(),
              TTranslator* Translator = nullptr);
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
    bool WriteBytes(const QByteArray& Bytes);

    QFile m_file;
    TCsvFormat m_format;
    int m_rows = 0;
    QString m_error;
};
