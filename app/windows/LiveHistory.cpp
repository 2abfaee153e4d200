#include "LiveHistory.h"

void TLiveHistory::SetSeriesCount(int Series)
{
    m_points.resize(Series);
}

void TLiveHistory::Add(double Seconds, const QVector<double>& Values)
{
    m_latest = Seconds;
    // A point exactly a minute old stays (within the rounding of the seconds).
    const double oldest = Seconds - kSpanSeconds - 1e-9;
    for (int s = 0; s < m_points.size(); ++s) {
        QList<QPointF>& points = m_points[s];
        points.append(QPointF(Seconds, s < Values.size() ? Values[s] : 0.0));
        int old = 0;
        while (old < points.size() && points[old].x() < oldest)
            ++old;
        points.remove(0, old);
    }
}
