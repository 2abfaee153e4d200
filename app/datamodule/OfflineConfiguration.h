#pragma once
// A data module without a link holding one configuration's values, as a load gives them (the
// same INI reading and rules), so that nothing reaches the unit: what comparisons, job sheets
// and the records read a configuration file or a recorded container with.

#include "MessageSink.h"

#include <QByteArray>
#include <QString>
#include <memory>

class TSerialDataModule;

class TOfflineConfiguration
{
public:
    // Texts: the module whose language library and language the messages and captions take.
    explicit TOfflineConfiguration(TSerialDataModule& Texts);
    ~TOfflineConfiguration();

    bool Load(const QString& File, QString& Error);
    // A configuration container's bytes (a .qor file's whole content); Name names it in messages.
    bool LoadContainer(const QByteArray& Container, const QString& Name, QString& Error);

    TSerialDataModule& Module() { return *m_module; }

private:
    // Keeps the first message of a load, for the caller to show.
    class TFirstMessage : public TMessageSink
    {
    public:
        void ShowError(const QString& Caption, const QString& Text, const QString& Details) override;
        QString Text() const { return m_text; }

    private:
        QString m_text;
    };

    bool Ready(QString& Error);

    TFirstMessage m_messages;
    std::unique_ptr<TSerialDataModule> m_module;
};
