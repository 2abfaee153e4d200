/*
 * Fills a second data module, whose connection is given no link library, from a configuration file
 * or from container bytes. The constructor prepares it once in the language of the module passed
 * in; each load then goes through Ready before any text is read. Messages raised on the way land
 * in m_messages, whose kept text becomes the caller's Error when a load fails.
 */
#include "OfflineConfiguration.h"

#include "ConfigFile.h"
#include "QorConnection.h"
#include "SerialDataModule.h"
#include "Translator.h"

void TOfflineConfiguration::TFirstMessage::ShowError(const QString& Caption, const QString& Text, const QString& Details)
{
    if (!m_text.isEmpty())
        return;
    m_text = Caption.isEmpty() ? Text : Caption + QStringLiteral(": ") + Text;
    if (!Details.isEmpty())
        m_text += QLatin1Char('\n') + Details;
    // An empty m_text means nothing is kept yet, so a message without any words still leaves a
    // mark and counts as the first.
    if (m_text.isEmpty())
        m_text = QStringLiteral("?");
}

TOfflineConfiguration::TOfflineConfiguration(TSerialDataModule& Texts)
{
    // Not the program's data module: the global stays on the one it has.
    TSerialDataModule* global = SerialDataModule;
    m_module = std::make_unique<TSerialDataModule>();
    SerialDataModule = global;
    m_module->QorConnection()->SetDllName(QString());
    m_module->QorConnection()->SetAutoLoadLibrary(false);
    m_module->SetMessageSink(&m_messages);
    m_module->SetWaitFunction([](int) {}); // the rules' pauses give a unit time; there is none
    TTranslator* from = Texts.Translator();
    TTranslator* to = m_module->Translator();
    to->SetDllName(from->DllName());
    if (!from->DllName().isEmpty())
        to->LoadLanguageLibrary();
    to->SetLinguaCorrente(from->LinguaCorrente());
}

// Defined here because unique_ptr needs the complete module type; m_module is declared after
// m_messages and so goes first, while its sink still exists.
TOfflineConfiguration::~TOfflineConfiguration() = default;

bool TOfflineConfiguration::Ready(QString& Error)
{
    if (!m_module->IsValid()) {
        Error = m_module->Error();
        return false;
    }
    // Without this, a parameter the next text leaves out would keep its value from an earlier
    // load.
    m_module->ResetAllToDefault();
    return true;
}

bool TOfflineConfiguration::Load(const QString& File, QString& Error)
{
    if (!Ready(Error))
        return false;
    const bool ok = m_module->LoadConfiguration(File);
    if (!ok)
        Error = m_messages.Text().isEmpty() ? File : m_messages.Text();
    return ok;
}

bool TOfflineConfiguration::LoadContainer(const QByteArray& Container, const QString& Name, QString& Error)
{
    if (!Ready(Error))
        return false;
    QByteArray text;
    QString reason;
    if (!ReadConfigContainer(Container, text, &reason)) {
        Error = Name + QStringLiteral(": ") + reason;
        return false;
    }
    const bool ok = m_module->LoadConfigurationText(text, Name);
    if (!ok)
        Error = m_messages.Text().isEmpty() ? Name : m_messages.Text();
    return ok;
}
