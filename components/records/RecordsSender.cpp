/*
 * Empties the outbox into the PostgreSQL store on a worker thread. Wake queues a call of Send
 * there; Send opens the outbox and the server if it lacks them, sends what waits and reports
 * through the Sent signal. When connecting or sending fails, it drops the server and starts a
 * one-shot timer that calls it again.
 */
#include "RecordsSender.h"

#include "RecordStore.h"
#include "RecordsConnection.h"
#include "RecordsOutbox.h"

TRecordsSender::TRecordsSender(const TRecordsSettings& Settings, const QString& OutboxFile, int RetryInterval)
    : m_settings(Settings), m_outboxFile(OutboxFile)
{
    // A child of this object, so that moveToThread takes it along: a timer can be started and
    // stopped only in its own thread.
    m_retry = new QTimer(this);
    m_retry->setSingleShot(true);
    m_retry->setInterval(RetryInterval);
    connect(m_retry, &QTimer::timeout, this, &TRecordsSender::Send);
}

TRecordsSender::~TRecordsSender() = default;

void TRecordsSender::Send()
{
    m_retry->stop();
    QString error;
    // Opened here and not in the constructor, which runs in the creator's thread.
    if (!m_outbox) {
        m_outbox = std::make_unique<TRecordsOutbox>();
        if (!m_outbox->Open(m_outboxFile)) {
            error = m_outbox->Error();
            m_outbox.reset();
            emit Sent(-1, error);
            return;
        }
    }
    if (!m_server)
        m_server = OpenPostgresStore(m_settings, &error);
    const bool sent = m_server && m_outbox->SendTo(*m_server);
    if (!sent) {
        if (m_server)
            error = m_outbox->Error();
        // A dead connection does not come back by itself: the next try connects afresh.
        m_server.reset();
        m_retry->start();
    }
    emit Sent(m_outbox->Pending(), error);
}

TRecordsSenderThread::TRecordsSenderThread(const TRecordsSettings& Settings, const QString& OutboxFile,
                                           int RetryInterval)
    : m_sender(new TRecordsSender(Settings, OutboxFile, RetryInterval))
{
    m_thread.setObjectName(QStringLiteral("RecordsSender"));
    m_sender->moveToThread(&m_thread);
    // Deleted in the worker thread as it ends, so the database connections close where they were
    // opened.
    QObject::connect(&m_thread, &QThread::finished, m_sender, &QObject::deleteLater);
    m_thread.start();
}

TRecordsSenderThread::~TRecordsSenderThread()
{
    // A Send already running is finished first, so this can block for as long as the server takes.
    m_thread.quit();
    m_thread.wait();
}

void TRecordsSenderThread::Wake()
{
    QMetaObject::invokeMethod(m_sender, &TRecordsSender::Send, Qt::QueuedConnection);
}
