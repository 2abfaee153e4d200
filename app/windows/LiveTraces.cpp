/*
 * Draws the live chart in two layers: axes, grid and titles are kept in a pixmap, and paintEvent
 * lays the traces over it. Changes of traces, titles, size, font or palette go through Invalidate,
 * which recomputes the plot area and marks the pixmap stale for the next paint. New points only
 * start a single-shot timer, so a burst of packets costs one repaint. Both layers place values
 * through PixelOf and times through XOf, which keeps traces and grid in step. The history is only
 * pointed to and must outlive its use here.
 */
#include "LiveTraces.h"

#include "LiveHistory.h"
#include "NumberText.h"

#include <QEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kValueTicks = 5; // intervals on a value axis
constexpr int kTimeStep = 10;  // seconds between the time axis' labels
constexpr int kTick = 4;
constexpr int kGap = 3;

// A trace's axis: the first, third and fifth on the left, the others on the right.
bool OnLeft(int Index)
{
    return Index % 2 == 0;
}

QString TickText(double Value, double Step)
{
    // One decimal where the step is a fraction, so 0.5 V steps do not all read "0" or "1".
    const double shown = Step < 1.0 ? std::round(Value * 10.0) / 10.0 : std::round(Value);
    return FloatToStr(shown);
}

// The widest label of a value axis from Min to Max.
int LabelsWidth(const QFontMetrics& Metrics, double Min, double Max)
{
    const double step = (Max - Min) / kValueTicks;
    int width = 0;
    // All six labels are measured, since the widest need not be at an end: from -1 to 1 the step
    // is 0.4, and "-0.6" is wider than "1".
    for (int k = 0; k <= kValueTicks; ++k)
        width = std::max(width, Metrics.horizontalAdvance(TickText(Min + k * step, step)));
    return width;
}

} // namespace

TLiveTraces::TLiveTraces(QWidget* Parent) : QWidget(Parent)
{
    // Qt then does not erase the widget before a paint, so paintEvent must cover all of it; the
    // background pixmap does.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(320, 200);
    m_repaint.setSingleShot(true);
    m_repaint.setInterval(kRepaintInterval);
    connect(&m_repaint, &QTimer::timeout, this, qOverload<>(&QWidget::update));
}

void TLiveTraces::AddTrace(double Min, double Max, const QColor& Color)
{
    TTrace t;
    t.Min = Min;
    t.Max = Max;
    t.Color = Color;
    // The position in the list picks both the axis side and the history series, so traces must be
    // added in series order.
    m_traces << t;
    Invalidate();
}

void TLiveTraces::SetTraceTitle(int Index, const QString& Title)
{
    // An unchanged title must not cost a new background.
    if (m_traces[Index].Title == Title)
        return;
    m_traces[Index].Title = Title;
    Invalidate();
}

void TLiveTraces::SetTraceVisible(int Index, bool Visible)
{
    if (m_traces[Index].Visible == Visible)
        return;
    m_traces[Index].Visible = Visible;
    Invalidate();
}

void TLiveTraces::SetTimeTitle(const QString& Title)
{
    if (m_timeTitle == Title)
        return;
    m_timeTitle = Title;
    Invalidate();
}

void TLiveTraces::Show(const TLiveHistory* History)
{
    m_history = History;
    PointsChanged();
}

void TLiveTraces::PointsChanged()
{
    // A hidden chart is drawn when it shows again; nothing waits meanwhile.
    if (isVisible() && !m_repaint.isActive())
        m_repaint.start();
}

void TLiveTraces::Invalidate()
{
    m_backgroundValid = false;
    Layout();
    update();
}

void TLiveTraces::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    Invalidate();
}

void TLiveTraces::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::FontChange || e->type() == QEvent::PaletteChange)
        Invalidate();
}

void TLiveTraces::Layout()
{
    const QFontMetrics fm(font());
    const int line = fm.height();
    int left = kGap, right = kGap;
    for (int i = 0; i < m_traces.size(); ++i) {
        const TTrace& t = m_traces[i];
        if (!t.Visible)
            continue;
        // Tick, labels and one text line for the upright title, with gaps: for labels 30 px wide
        // and a line of 16 px, 4 + 3 + 30 + 3 + 16 + 3 = 59 px. DrawBackground steps outwards by
        // the same sum, so the two must change together.
        const int labels = LabelsWidth(fm, t.Min, t.Max);
        (OnLeft(i) ? left : right) += kTick + kGap + labels + kGap + line + kGap;
    }
    // The topmost value label is centred on the plot's upper edge and sticks out by half a line.
    const int top = line / 2 + kGap;
    const int bottom = kTick + kGap + line + kGap + line + kGap;
    // At least one pixel each way, so that a very small window still leaves a valid plot.
    m_plot = QRect(left, top, std::max(1, width() - left - right), std::max(1, height() - top - bottom));
}

double TLiveTraces::XOf(double SecondsBefore) const
{
    // Maps -60 s to 0 and the newest packet to 1; older points stay on the left edge. In a plot
    // 601 px wide, -30 s gives 0.5 and lands 300 px from the left.
    const double s = std::clamp((SecondsBefore + TLiveHistory::kSpanSeconds) / TLiveHistory::kSpanSeconds, 0.0, 1.0);
    // Whole pixels: a steady value is one straight row of pixels, not a row that wavers.
    return std::round(m_plot.left() + s * (m_plot.width() - 1));
}

QPointF TLiveTraces::PixelOf(int Index, double SecondsBefore, double Value) const
{
    const TTrace& t = m_traces[Index];
    // An axis with equal ends would divide by zero, so its span counts as 1.
    const double span = t.Max > t.Min ? t.Max - t.Min : 1.0;
    const double v = std::clamp((Value - t.Min) / span, 0.0, 1.0);
    // Pixel rows grow downwards, so values count up from the bottom. The height less one puts Max
    // exactly on the top row.
    return QPointF(XOf(SecondsBefore), std::round(m_plot.bottom() - v * (m_plot.height() - 1)));
}

void TLiveTraces::DrawBackground()
{
    const qreal ratio = devicePixelRatioF();
    // Sized in device pixels but drawn in widget coordinates: 400 x 300 at ratio 2 gives 800 x
    // 600, which keeps text sharp on dense screens.
    m_background = QPixmap(size() * ratio);
    m_background.setDevicePixelRatio(ratio);
    m_background.fill(palette().color(QPalette::Window));
    QPainter p(&m_background);
    const QFontMetrics fm(font());
    const int line = fm.height();
    p.fillRect(m_plot, palette().color(QPalette::Base));

    // The time axis: a label and a vertical grid line every ten seconds.
    const QColor gridColour = palette().color(QPalette::Midlight);
    const QColor text = palette().color(QPalette::WindowText);
    const int span = int(TLiveHistory::kSpanSeconds);
    for (int s = -span; s <= 0; s += kTimeStep) {
        const int x = int(XOf(s));
        p.setPen(gridColour);
        p.drawLine(x, m_plot.top(), x, m_plot.bottom());
        p.setPen(text);
        p.drawLine(x, m_plot.bottom(), x, m_plot.bottom() + kTick);
        const QString label = QString::number(s);
        p.drawText(x - fm.horizontalAdvance(label) / 2, m_plot.bottom() + kTick + kGap + fm.ascent(), label);
    }
    p.drawText(QRect(m_plot.left(), m_plot.bottom() + kTick + kGap + line + kGap, m_plot.width(), line),
               Qt::AlignHCenter, m_timeTitle);

    // The value axes, outwards from the plot; the first visible one draws the grid.
    int leftEdge = m_plot.left(), rightEdge = m_plot.right();
    bool grid = true;
    for (int i = 0; i < m_traces.size(); ++i) {
        const TTrace& t = m_traces[i];
        if (!t.Visible)
            continue;
        const bool left = OnLeft(i);
        const double step = (t.Max - t.Min) / kValueTicks;
        const int labels = LabelsWidth(fm, t.Min, t.Max);
        const int edge = left ? leftEdge : rightEdge;
        p.setPen(t.Color);
        p.drawLine(edge, m_plot.top(), edge, m_plot.bottom());
        for (int k = 0; k <= kValueTicks; ++k) {
            const double value = t.Min + k * step;
            const int y = int(PixelOf(i, 0, value).y());
            // The first and last ticks lie on the plot's frame and need no grid line. The pen must
            // return to the trace's colour for the tick and label.
            if (grid && k > 0 && k < kValueTicks) {
                p.setPen(gridColour);
                p.drawLine(m_plot.left() + 1, y, m_plot.right() - 1, y);
                p.setPen(t.Color);
            }
            p.drawLine(edge, y, left ? edge - kTick : edge + kTick, y);
            const QString label = TickText(value, step);
            const int w = fm.horizontalAdvance(label);
            // On both sides the labels are right-aligned in their column, so the digits line up.
            const int x = left ? edge - kTick - kGap - w : edge + kTick + kGap + labels - w;
            p.drawText(x, y - line / 2 + fm.ascent(), label);
        }
        grid = false;
        // The title along the axis, reading upwards.
        const int titleX = left ? edge - kTick - kGap - labels - kGap - line : edge + kTick + kGap + labels + kGap;
        p.save();
        // With the origin at the axis' foot and a turn of -90 degrees, x runs up the plot and y to
        // the right, so the text rectangle is as long as the plot is high.
        p.translate(titleX, m_plot.bottom());
        p.rotate(-90);
        p.drawText(QRect(0, 0, m_plot.height(), line), Qt::AlignHCenter, t.Title);
        p.restore();
        const int width = kTick + kGap + labels + kGap + line + kGap;
        (left ? leftEdge : rightEdge) += left ? -width : width;
    }
    p.setPen(text);
    p.setBrush(Qt::NoBrush);
    // An outline covers one pixel more than its rectangle each way; the reduced one ends on the
    // plot's last row and column.
    p.drawRect(m_plot.adjusted(0, 0, -1, -1));
    m_backgroundValid = true;
}

void TLiveTraces::paintEvent(QPaintEvent*)
{
    if (!m_backgroundValid)
        DrawBackground();
    QPainter p(this);
    p.drawPixmap(0, 0, m_background);
    if (!m_history)
        return;
    // Every pixel lies within the plot (PixelOf keeps to it): no clipping needed.
    const double now = m_history->Latest();
    // Stops at the smaller count, so traces without a series, or series without a trace, are
    // passed over.
    for (int i = 0; i < m_traces.size() && i < m_history->SeriesCount(); ++i) {
        if (!m_traces[i].Visible)
            continue;
        const QList<QPointF>& points = m_history->Points(i);
        // Resized rather than built anew, so its memory can be used again by the next trace and
        // paint.
        m_line.resize(points.size());
        for (int k = 0; k < points.size(); ++k)
            m_line[k] = PixelOf(i, points[k].x() - now, points[k].y());
        // Width 0 is a cosmetic pen: one device pixel at any scale.
        p.setPen(QPen(m_traces[i].Color, 0));
        p.drawPolyline(m_line);
    }
}
