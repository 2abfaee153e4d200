// What the data module tells the installer when the link fails: the parameters a read-all
// could not give, those a load did not bring into the unit or found different on reading
// them back, and why a connect failed.

#include "SerialDataModule.h"

#include "DeviceAccess.h"
#include "LinkFailureTexts.h"
#include "MessageSink.h"
#include "OutcomeTexts.h"
#include "ParameterCaptions.h"
#include "QorConnection.h"
#include "Translator.h"

#include <QFileInfo>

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
    // The counts in the message, the parameters by their captions in its details: a load
    // that lost the unit early names nearly every parameter.
    QStringList counts;
    if (!NotWritten.isEmpty())
        counts << OutcomeText(m_translator, Lost ? otLostDuringLoad : otNotWritten, QString::number(NotWritten.size()));
    if (!Different.isEmpty())
        counts << DifferentCountText(int(Different.size()));
    if (!Unread.isEmpty())
        counts << NotReadBackCountText(int(Unread.size()));
    if (counts.isEmpty())
        return;
    const auto captions = [this](const QStringList& Names) { return ParameterCaptions(m_translator, Names); };
    const QString details = Sections({Section(Lost ? UnitLostText() : NotWrittenText(), captions(NotWritten)),
                                      Section(DifferentText(), captions(Different)),
                                      Section(NotReadBackText(), captions(Unread))});
    ShowError(LinkErrorCaption(), counts.join(QLatin1Char('\n')), details);
}

QString TSerialDataModule::ConnectFailureDetails() const
{
    if (!LinkLoaded())
        return QString();
    const QString device = m_connection->PortDevice();
    switch (m_connectStatus) {
    case SL_DEVICE_BUSY: return DeviceInUseText().arg(device);
    case SL_ACCESS_DENIED: return DeviceAccessDeniedText(device);
    case SL_NO_DEVICE:
        return OutcomeText(m_translator, device.isEmpty() || !QFileInfo::exists(device) ? otNoDevice : otNotSerialDevice,
                           device);
    case SL_TIMEOUT:
        return OutcomeText(m_translator, m_answersWithoutIdentification ? otNoIdentification : otNoAnswer, device);
    case SL_BAD_CHECKSUM: return OutcomeText(m_translator, otBadAnswer, device);
    default: return QString();
    }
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
