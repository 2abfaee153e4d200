#pragma once
// The live chart's picture: one trace per series over the last minute, each on its own fixed
// value axis (the first, third and fifth on the left, the others on the right), the time axis
// from -60 s to the newest packet at 0. Drawn with QPainter: the axes, grid and titles are kept
// as a picture and redrawn only when the size, a title or a trace's visibility changes, so a
// new packet costs the five polylines alone. New points are drawn on the widget's own repaint
// timer, never inside the caller.

#include <QColor>
#include <QList>
#include <QPixmap>
#include <QPolygonF>
#include <QTimer>
#include <QWidget>

class TLiveHistory;

class TLiveTraces : public QWidget
{
    Q_OBJECT
public:
    struct TTrace
    {
        double Min = 0.0, Max = 1.0; // the axis range, fixed
        QColor Color;
        QString Title;
        bool Visible = true;
    };

    // At most one repaint per this many milliseconds (the packets' own interval).
    static constexpr int kRepaintInterval = 100;

    explicit TLiveTraces(QWidget* Parent = nullptr);

    void AddTrace(double Min, double Max, const QColor& Color);
    int TraceCount() const { return int(m_traces.size()); }
    const TTrace& Trace(int Index) const { return m_traces[Index]; }
    void SetTraceTitle(int Index, const QString& Title);
    void SetTraceVisible(int Index, bool Visible);
    void SetTimeTitle(const QString& Title);

    // Draws History's points (series i on trace i) from now on; null shows no trace.
    void Show(const TLiveHistory* History);
    const TLiveHistory* Shown() const { return m_history; }
    // The shown points changed: repainted at the next tick of the repaint timer.
    void PointsChanged();
    bool RepaintPending() const { return m_repaint.isActive(); }

    // Where the traces are drawn, and the pixel of a point there (seconds before the newest
    // packet, value on trace Index's axis; values outside the axis stay on its edge).
    QRect PlotArea() const { return m_plot; }
    QPointF PixelOf(int Index, double SecondsBefore, double Value) const;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    double XOf(double SecondsBefore) const;
    void Invalidate();
    void Layout();
    void DrawBackground();

    QList<TTrace> m_traces;
    QString m_timeTitle;
    const TLiveHistory* m_history = nullptr;
    QTimer m_repaint;
    QPixmap m_background;
    bool m_backgroundValid = false;
    QRect m_plot;
    QPolygonF m_line; // reused for every trace
};
