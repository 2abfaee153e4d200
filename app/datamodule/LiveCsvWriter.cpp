/*
 * Writes live values to a CSV file, one row per sample. Open starts the file with a byte order
 * mark and the header and fixes the format; Write then adds rows in that format, and Close ends
 * the recording. The first two report failure by returning false with the reason in m_error, which
 * stays until the next Open.
 */
#include "LiveCsvWriter.h"

#include "LiveCsvTexts.h"
#include "ProgramTexts.h"

#include <QStringList>

namespace {

// A number as the format's spreadsheet reads it: no thousands separators, up to 15 digits.
QString CsvNumber(double Value, QChar Decimal)
{
    QString text = QString::number(Value, 'g', 15);
    if (Decimal != QLatin1Char('.'))
        text.replace(QLatin1Char('.'), Decimal);
    return text;
}

// A field holding the separator, a quote or a line end is quoted, its quotes doubled.
QString CsvField(const QString& Text, QChar Separator)
{
    // Quoting turns a"b into "a""b".
    if (!Text.contains(Separator) && !Text.contains(QLatin1Char('"')) && !Text.contains(QLatin1Char('\n')))
        return Text;
    QString quoted = Text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace

const QByteArray TLiveCsvWriter::ByteOrderMark("\xEF\xBB\xBF");

TCsvFormat TCsvFormat::ForLocale(const QLocale& Locale)
{
    // A decimal comma needs another separator, or 1,5 would read as two fields.
    return Locale.decimalPoint() == QStringLiteral(",") ? TCsvFormat{QLatin1Char(';'), QLatin1Char(',')} : TCsvFormat{};
}

TCsvFormat TCsvFormat::WithSeparator(QChar Separator, const QLocale& Locale)
{
    TCsvFormat f = ForLocale(Locale);
    f.Separator = Separator;
    // The chosen separator wins: a comma in a decimal-comma locale makes the numbers use the
    // point.
    if (f.Decimal == Separator)
        f.Decimal = QLatin1Char('.');
    return f;
}

// Without a translator the header keeps the catalogue names, such as "VAL_GIRI [rpm]".
QString TLiveCsvWriter::HeaderRow(const QList<TLiveChannel>& Channels, const TCsvFormat& Format, TTranslator* Translator)
{
    QStringList fields{Translator ? LiveCsvText(Translator, lcTime) : QStringLiteral("time")};
    for (const TLiveChannel& c : Channels) {
        const QString title = Translator ? LiveChannelTitle(Translator, c.Name) : c.Name;
        const QString unit = Translator ? LiveUnitText(Translator, c.Unit) : c.Unit;
        fields << CsvField(unit.isEmpty() ? title : title + QStringLiteral(" [") + unit + QLatin1Char(']'), Format.Separator);
    }
    return fields.join(Format.Separator);
}

QString TLiveCsvWriter::DataRow(const QDateTime& Time, const QVector<double>& Values, const TCsvFormat& Format)
{
    QStringList fields{Time.toString(Qt::ISODateWithMs)};
    // Values are not matched against the header; the caller has to pass them in the order of the
    // channels.
    for (double v : Values)
        fields << CsvNumber(v, Format.Decimal);
    return fields.join(Format.Separator);
}

bool TLiveCsvWriter::Open(const QString& Path, const QList<TLiveChannel>& Channels, const TCsvFormat& Format,
                          TTranslator* Translator)
{
    // Ends a recording still open. The error is cleared only after this, so the new recording does
    // not start with the old one's failure.
    Close();
    m_rows = 0;
    m_error.clear();
    m_format = Format;
    m_file.setFileName(Path);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        m_error = m_file.errorString();
        return false;
    }
    // If the header cannot be written the file is closed again, so that Write does not add rows to
    // a file without one.
    if (!WriteBytes(ByteOrderMark + (HeaderRow(Channels, Format, Translator) + QLatin1Char('\n')).toUtf8())) {
        m_file.close();
        return false;
    }
    return true;
}

bool TLiveCsvWriter::Write(const QDateTime& Time, const QVector<double>& Values)
{
    if (!m_file.isOpen()) {
        m_error = QStringLiteral("the recording is not open");
        return false;
    }
    if (!WriteBytes((DataRow(Time, Values, m_format) + QLatin1Char('\n')).toUtf8()))
        return false;
    // Counts only rows written whole.
    ++m_rows;
    return true;
}

bool TLiveCsvWriter::Close()
{
    // Closing again is harmless and repeats the outcome: false if an error was noted since Open.
    if (!m_file.isOpen())
        return m_error.isEmpty();
    const bool ok = m_file.flush();
    m_file.close();
    if (!ok && m_error.isEmpty())
        m_error = m_file.errorString();
    return ok && m_error.isEmpty();
}

bool TLiveCsvWriter::WriteBytes(const QByteArray& Bytes)
{
    // A partial write counts as a failure too, not only the -1 of an error.
    if (m_file.write(Bytes) != Bytes.size()) {
        m_error = m_file.errorString();
        return false;
    }
    return true;
}
