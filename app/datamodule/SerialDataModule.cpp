#include "SerialDataModule.h"
#include "LinkWorker.h"

#include "CatalogueBuilder.h"
#include "CatalogueDescription.h"
#include "DataRefresher.h"
#include "QorConnection.h"
#include "QorNumber.h"
#include "QorPacketData.h"
#include "Translator.h"
#include "UnitBackup.h"
#include "UnitSession.h"
#include "WaitView.h"

#include <QThread>

TSerialDataModule* SerialDataModule = nullptr;

int CachedTextIndex(TCachedText t)
{
    static constexpr int index[ctCachedTextCount] = {10, 11, 17, 18, 19, 20, 21, 22, 104};
    return index[t];
}


TSerialDataModule::TSerialDataModule(QObject* Owner, const QString& Description) : TComponent(Owner)
{
    setObjectName(QStringLiteral("SerialDataModule"));
    QList<TComponentDescription> description;
    QString error;
    const QString text = Description.isEmpty() ? CatalogueDescriptionText() : Description;
    if (!ParseCatalogueDescription(text, description, error))
        m_error = error;
    else
        CreateComponents(description);
    m_session = std::make_unique<TUnitSession>(m_connection, m_refresher, m_components);
    m_linkWorker = new TLinkWorker(this);
    SetWaitFunction({});
    m_backup = std::make_unique<TUnitBackup>();
    m_backup->SetTranslator(m_translator);
    if (!SerialDataModule)
        SerialDataModule = this;
}

TSerialDataModule::~TSerialDataModule()
{
    m_waitDialog.reset();
    if (m_connection && m_refresher)
        CloseLink(true);
    for (auto it = m_components.rbegin(); it != m_components.rend(); ++it)
        delete *it;
    m_components.clear();
    m_byName.clear();
    if (SerialDataModule == this)
        SerialDataModule = nullptr;
}

bool TSerialDataModule::CreateComponents(const QList<TComponentDescription>& Description)
{
    TCatalogue catalogue;
    TCatalogueBuilder builder(this, m_rules, catalogue);
    QString error;
    if (!builder.Build(Description, error))
        m_error = error;
    m_components = catalogue.Components;
    m_byName = catalogue.ByName;
    m_connection = catalogue.Connection;
    m_refresher = catalogue.Refresher;
    m_translator = catalogue.Translator;
    m_bindsRules = catalogue.BindsRules;
    if (m_connection)
        connect(m_connection, &TQorConnection::ConnectionChanged, this, &TSerialDataModule::PostConnectionState,
                Qt::DirectConnection);
    if (m_error.isEmpty() && (!m_connection || !m_refresher || !m_translator))
        m_error = QStringLiteral("the description lacks the connection, the refresher or the translator");
    QString missing;
    if (m_error.isEmpty() && m_bindsRules && !m_rules.Resolve(missing))
        m_error = QStringLiteral("the rules need the item %1, which the description lacks").arg(missing);
    // A module that cannot run is never started: its items' Loaded would fire rules on
    // items that are not there.
    if (!m_error.isEmpty())
        return false;
    // Like a form, the components learn that their description is complete only once all
    // of them exist: an item's Loaded may fire handlers that use other items.
    for (QObject* c : m_components)
        if (auto* tc = qobject_cast<TComponent*>(c))
            tc->EndLoading();
    for (QObject* c : m_components)
        if (auto* n = qobject_cast<TQorNumber*>(c))
            n->OnValueUnknown = [this](TQorSerialData* Item) { TellValueUnknown(Item); };
    return true;
}

QObject* TSerialDataModule::FindComponent(const QString& Name) const
{
    return m_byName.value(Name);
}

TQorSerialData* TSerialDataModule::Item(const QString& Name) const
{
    return qobject_cast<TQorSerialData*>(m_byName.value(Name));
}

TQorNumber* TSerialDataModule::Number(const QString& Name) const
{
    return qobject_cast<TQorNumber*>(m_byName.value(Name));
}

TQorPacketData* TSerialDataModule::Packet(const QString& Name) const
{
    return qobject_cast<TQorPacketData*>(m_byName.value(Name));
}

void TSerialDataModule::SetWaitFunction(std::function<void(int)> Wait)
{
    if (Wait)
        m_wait = std::move(Wait);
    else
        // During an operation whose exchanges run on the worker, so does its pause.
        m_wait = [this](int ms) {
            m_linkWorker->Exchange([ms] { QThread::msleep(static_cast<unsigned long>(ms)); });
        };
}

void TSerialDataModule::Pause(int Milliseconds)
{
    // The pauses give the unit time to take a change; without a unit there is nothing to wait for.
    if (!LinkConnected())
        return;
    m_wait(Milliseconds);
}
