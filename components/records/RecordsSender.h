#pragma once
// The sending of the outbox to the records server in a thread of its own, so that a server
// that is slow or gone never holds up the installer: woken after every change, it sends what
// waits, and after a failure tries again on its own after a while. It has its own connections
// to the outbox file and the server (a database connection belongs to one thread).

#include "RecordsSettings.h"

#include <QObject>
#include <QThread>
#include <QTimer>
#include <memory>

class TRecordStore;
class TRecordsOutbox;

class TRecordsSender : public QObject
{
    Q_OBJECT
public:
    // OutboxFile: the outbox the changes are appended to.
    TRecordsSender(const TRecordsSettings& Settings, const QString& OutboxFile, int RetryInterval);
    ~TRecordsSender() override;

public slots:
    // Sends what waits; from any thread through a queued call.
    void Send();

signals:
    // After each try: the changes still waiting, and the reason when it failed.
    void Sent(int Pending, const QString& Error);

private:
    TRecordsSettings m_settings;
    QString m_outboxFile;
    std::unique_ptr<TRecordsOutbox> m_outbox;
    std::unique_ptr<TRecordStore> m_server;
    QTimer* m_retry = nullptr;
};

// The sender in its thread; stops the thread when it goes.
class TRecordsSenderThread
{
public:
    TRecordsSenderThread(const TRecordsSettings& Settings, const QString& OutboxFile, int RetryInterval);
    ~TRecordsSenderThread();
    TRecordsSender* Sender() const { return m_sender; }
    void Wake();

private:
    QThread m_thread;
    TRecordsSender* m_sender; // lives in m_thread, deleted there when it finishes
};
