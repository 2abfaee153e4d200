#pragma once
// Sets the default locale for one test and restores the previous one afterwards.
#include <QLocale>

class TLocaleGuard
{
public:
    explicit TLocaleGuard(const QLocale& l) : m_saved(QLocale()) { QLocale::setDefault(l); }
    ~TLocaleGuard() { QLocale::setDefault(m_saved); }

private:
    QLocale m_saved;
};

inline QLocale PointLocale() { return QLocale(QLocale::English, QLocale::UnitedStates); }
inline QLocale CommaLocale() { return QLocale(QLocale::Italian, QLocale::Italy); }
