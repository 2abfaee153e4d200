#include "FontDatabaseWarmUp.h"

#include <QFontDatabase>
#include <QThread>

TFontDatabaseWarmUp::TFontDatabaseWarmUp()
    : m_thread(QThread::create([] { QFontDatabase::families(); }))
{
    m_thread->setObjectName(QStringLiteral("FontDatabaseWarmUp"));
    m_thread->start();
}

TFontDatabaseWarmUp::~TFontDatabaseWarmUp()
{
    m_thread->wait();
}
