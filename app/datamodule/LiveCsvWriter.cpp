#include "LiveCsvWriter.h"

#include <QStringList>

namespace {

// A number as a machine reads it: full stop, no thousands separators, up to 15 digits.
QString CsvNumber(double Value)
{
    return QString::number(Value, 'g', 15);
}

// A field holding a comma or a quote is quoted, its quotes doubled.
QString CsvField(const QString& Text)
{
    if (!Text.contains(QLatin1Char(',')) && !Text.contains(QLatin1Char('"')))
        return Text;
    QString quoted = Text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace

QString TLiveCsvWriter::HeaderRow(const QList<TLiveChannel>& Channels)
{
    QStringList fields{QStringLiteral("time")};
    for (const TLiveChannel& c : Channels)
        fields << CsvField(c.Unit.isEmpty() ? c.Name : c.Name + QStringLiteral(" [") + c.Unit + QLatin1Char(']'));
    return fields.join(QLatin1Char(','));
}

QString TLiveCsvWriter::DataRow(const QDateTime& Time, const QVector<double>& Values)
{
    QStringList fields{Time.toString(Qt::ISODateWithMs)};
    for (double v : Values)
        fields << CsvNumber(v);
    return fields.join(QLatin1Char(','));
}

bool TLiveCsvWriter::Open(const QString& Path, const QList<TLiveChannel>& Channels)
{
    Close();
    m_rows = 0;
    m_error.clear();
    m_file.setFileName(Path);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        m_error = m_file.errorString();
        return false;
    }
    if (!WriteLine(HeaderRow(Channels))) {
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
    if (!WriteLine(DataRow(Time, Values)))
        return false;
    ++m_rows;
    return true;
}

bool TLiveCsvWriter::Close()
{
    if (!m_file.isOpen())
        return m_error.isEmpty();
    const bool ok = m_file.flush();
    m_file.close();
    if (!ok && m_error.isEmpty())
        m_error = m_file.errorString();
    return ok && m_error.isEmpty();
}

bool TLiveCsvWriter::WriteLine(const QString& Line)
{
    const QByteArray bytes = (Line + QLatin1Char('\n')).toUtf8();
    if (m_file.write(bytes) != bytes.size()) {
        m_error = m_file.errorString();
        return false;
    }
    return true;
}
