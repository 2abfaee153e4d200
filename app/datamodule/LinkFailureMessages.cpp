// What the data module tells the installer when the link fails: the parameters a read-all
// could not give, those a load did not bring into the unit or found different on reading
// them back, and why a connect failed.

#include "SerialDataModule.h"

#include "DeviceAccess.h"
#include "LinkFailureTexts.h"
#include "MessageSink.h"
#include "QorConnection.h"
#include "Translator.h"

namespace {

QString Section(const QString& Heading, const QStringList& Names)
{
    return Names.isEmpty() ? QString() : Heading + Names.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// Sections one after the other, an empty line between them.
QString Sections(const QStringList& Parts)
{
    QStringList given;
    for (const QString& p : Parts)
        if (!p.isEmpty())
            given << p;
    return given.join(QLatin1Char('\n'));
}

} // namespace

void TSerialDataModule::ReportReadAll()
{
    const QString text = Sections({Section(UnreadItemsText(), m_unreadItems),
                                   Section(UnconvertibleItemsText(), m_unconvertibleItems)});
    if (!text.isEmpty())
        ShowError(LinkErrorCaption(), text);
}

void TSerialDataModule::ReportLoadFailures(const QStringList& NotWritten, bool Lost, const QStringList& Different,
                                           const QStringList& Unread)
{
    const QString text = Sections({Section(Lost ? UnitLostText() : NotWrittenText(), NotWritten),
                                   Section(DifferentText(), Different), Section(NotReadBackText(), Unread)});
    if (!text.isEmpty())
        ShowError(LinkErrorCaption(), text);
}

QString TSerialDataModule::ConnectFailureDetails() const
{
    if (!LinkLoaded())
        return QString();
    int status = 0;
    {
        TCriticalSectionLocker lock(m_connection->Lock());
        status = m_connection->Link()->GetStatus();
    }
    if (status == SL_DEVICE_BUSY)
        return DeviceInUseText().arg(m_connection->PortDevice());
    if (status == SL_ACCESS_DENIED)
        return DeviceAccessDeniedText(m_connection->PortDevice());
    return QString();
}

void TSerialDataModule::ReportConnectFailure(std::int8_t Result)
{
    const QString caption = Text(tiProgramName);
    const QString failed = m_cachedTexts[ctConnectFailed1] + QLatin1Char('\n') + m_cachedTexts[ctConnectFailed2];
    if (Result == -2)
        ShowError(caption, m_cachedTexts[ctIncompatible]);
    else if (Result == -1)
        ShowError(caption, failed + QStringLiteral("\n(ERR.CODE: C01)"), m_connectDetails);
    else if (Result == 0)
        ShowError(caption, failed, m_connectDetails);
}
