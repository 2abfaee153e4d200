#pragma once
// The last minute of live values for the chart: one point per packet and series, seconds on
// the time axis, older points dropped as new ones come.

#include <QList>
#include <QPointF>
#include <QVector>

class TLiveHistory
{
public:
    static constexpr double kSpanSeconds = 60.0;

    explicit TLiveHistory(int Series = 0) { SetSeriesCount(Series); }
    void SetSeriesCount(int Series);
    int SeriesCount() const { return int(m_points.size()); }

    // Appends one point per series at Seconds (values beyond the series count are ignored)
    // and drops the points older than the span.
    void Add(double Seconds, const QVector<double>& Values);
    const QList<QPointF>& Points(int Series) const { return m_points[Series]; }
    double Latest() const { return m_latest; }

private:
    QVector<QList<QPointF>> m_points;
    double m_latest = 0.0;
};
