// Live chart figures: five series with 60 s of history (600 points each), one packet every
// 100 ms. Prints the time per packet (the chart's update and its repaint; target under 1 ms)
// and the share of one core at 10 packets a second, without and with a recording to a CSV
// file (target under 2 %).
// Usage: live_chart_bench [packets, default 600]

#include "FormLiveChart.h"
#include "ProcessFigures.h"
#include "SerialDataModule.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>

namespace {

QVector<double> Packet(int k)
{
    // An engine going up and down: every series moves, so every point is drawn anew.
    const double phase = k / 50.0;
    return {0.45 + 0.4 * std::sin(phase), 0.55 + std::fabs(std::sin(phase / 3)) * 3, 0.55, 100 + 40 * std::sin(phase),
            100, 1, 1, 60, 850 + 1500 * std::fabs(std::sin(phase / 7))};
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int packets = argc > 1 ? std::atoi(argv[1]) : 600;

    TSerialDataModule dm;
    TFormLiveChart chart(&dm);
    chart.resize(900, 560);
    chart.show();
    QApplication::processEvents();
    const QDateTime start = QDateTime::currentDateTime();
    // A full minute first, so every packet also drops the oldest points.
    for (int k = 0; k < 600; ++k)
        chart.AddSample(start.addMSecs(100 * k), Packet(k));
    QApplication::processEvents();


    // The update alone, without drawing.
    {
        const double c0 = CpuSeconds();
        for (int k = 600; k < 600 + packets; ++k)
            chart.AddSample(start.addMSecs(100 * k), Packet(k));
        std::printf("  update alone: %.3f ms per packet\n", (CpuSeconds() - c0) * 1000.0 / packets);
    }
    QWidget* view = chart.findChild<QWidget*>(QStringLiteral("ChartLive"));
    {
        QPixmap picture(view->size());
        const double c0 = CpuSeconds();
        for (int k = 0; k < 50; ++k)
            view->render(&picture);
        std::printf("  drawing the chart alone: %.3f ms\n", (CpuSeconds() - c0) * 1000.0 / 50);
    }
    QElapsedTimer wall;
    wall.start();
    QPixmap target(view->size());
    const double cpu0 = CpuSeconds();
    for (int k = 600 + packets; k < 600 + 2 * packets; ++k) {
        chart.AddSample(start.addMSecs(100 * k), Packet(k));
        // What the screen gets: the chart drawn once per packet.
        view->render(&target);
    }
    const double cpu = CpuSeconds() - cpu0;
    const double perPacketMs = cpu * 1000.0 / packets;
    std::printf("live chart: %d packets, 5 series of %lld points\n", packets,
                static_cast<long long>(chart.History().Points(0).size()));
    std::printf("  time per packet (update + repaint): %.3f ms (target 1 ms, ratio %.2f)\n", perPacketMs,
                perPacketMs / 1.0);
    // Milliseconds per packet times ten packets a second, over the 1000 ms of a second.
    std::printf("  share of one core at 10 packets/s: %.2f %% (target 2 %%, ratio %.2f)\n", perPacketMs,
                perPacketMs / 2.0);
    std::printf("  wall time: %.0f ms\n", double(wall.elapsed()));

    QTemporaryDir dir;
    if (!chart.StartRecording(dir.filePath(QStringLiteral("run.csv")))) {
        std::fprintf(stderr, "cannot record\n");
        return 1;
    }
    const double rec0 = CpuSeconds();
    for (int k = 600 + 2 * packets; k < 600 + 3 * packets; ++k) {
        chart.AddSample(start.addMSecs(100 * k), Packet(k));
        view->render(&target);
    }
    const double recordingMs = (CpuSeconds() - rec0) * 1000.0 / packets;
    chart.StopRecording();
    std::printf("  with the recording: %.3f ms per packet, %.2f %% of one core (target 2 %%, ratio %.2f)\n",
                recordingMs, recordingMs, recordingMs / 2.0);
    return 0;
}
