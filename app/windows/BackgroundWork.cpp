/*
 * Starts the given function on a new thread during construction and joins that thread before
 * destruction completes.
 */
#include "BackgroundWork.h"

#include <QThread>

TBackgroundWork::TBackgroundWork(const char* Name, std::function<void()> Work)
    : m_thread(QThread::create(std::move(Work)))
{
    m_thread->setObjectName(QLatin1String(Name));
    m_thread->start();
}

TBackgroundWork::~TBackgroundWork()
{
    Wait();
}

void TBackgroundWork::Wait()
{
    m_thread->wait();
}
