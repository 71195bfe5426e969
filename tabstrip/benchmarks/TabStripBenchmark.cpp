// Selecting the last of 1,000 tabs and then the first again, repaint
// included, in a strip 600 pixels wide; and one full paint of a strip of 50
// tabs into an image. QTabBar doing the same for scale.
#include "tabstrip/CSTabControl.h"

#include <QApplication>
#include <QImage>
#include <QTabBar>
#include <algorithm>
#include <benchmark/benchmark.h>

namespace {

// Times the strip and QTabBar on the same work, in two pairs of benchmarks: switching the
// selection with a repaint after each switch, and rendering into an image. The widgets are built
// before the timing loop starts, so adding tabs stays out of the figures. Both widgets get the
// width below, so neither has more room for its tabs than the other. main creates the QApplication
// before it runs the benchmarks, because a QWidget cannot be made without one.
constexpr int kStripWidth = 600;

QString TabText(int i)
{
    return QStringLiteral("Condition %1").arg(i + 1);
}

void BM_TabStrip_SelectLastAndBack(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    movrel::CSTabControl strip;
    for (int i = 0; i < count; ++i)
        strip.AddTab(TabText(i));
    strip.resize(kStripWidth, 30);
    strip.show();
    strip.repaint();
    for (auto _ : state) {
        strip.SetCurSel(count - 1);
        // repaint() paints before it returns. update() would only queue a paint event, and as no
        // event loop runs here the painting would drop out of the timing.
        strip.repaint();
        strip.SetCurSel(0);
        strip.repaint();
    }
    benchmark::DoNotOptimize(strip.FirstTab());
}
BENCHMARK(BM_TabStrip_SelectLastAndBack)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_QTabBar_SelectLastAndBack(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    QTabBar bar;
    for (int i = 0; i < count; ++i)
        bar.addTab(TabText(i));
    bar.resize(kStripWidth, bar.sizeHint().height());
    bar.show();
    bar.repaint();
    for (auto _ : state) {
        bar.setCurrentIndex(count - 1);
        bar.repaint();
        bar.setCurrentIndex(0);
        bar.repaint();
    }
    benchmark::DoNotOptimize(bar.currentIndex());
}
BENCHMARK(BM_QTabBar_SelectLastAndBack)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The strip and the bar with the same tabs, font and width, each painted
// into an image of the same size.
struct PaintPair {
    explicit PaintPair(int count)
    {
        for (int i = 0; i < count; ++i) {
            strip.AddTab(TabText(i));
            bar.addTab(TabText(i));
        }
        strip.setFont(QApplication::font());
        bar.setFont(QApplication::font());
        strip.SetCurSel(1);
        bar.setCurrentIndex(1);
        strip.resize(kStripWidth, 1);
        bar.resize(kStripWidth, bar.sizeHint().height());
        // Heights are read after both resizes, and the larger one is taken so that neither
        // widget's picture is cut off.
        image = QImage(kStripWidth, std::max(strip.height(), bar.height()), QImage::Format_ARGB32_Premultiplied);
    }

    movrel::CSTabControl strip;
    QTabBar bar;
    QImage image;
};

void BM_TabStrip_Paint(benchmark::State& state)
{
    PaintPair pair(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        pair.strip.render(&pair.image);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_TabStrip_Paint)->Arg(50)->Unit(benchmark::kMicrosecond);

void BM_QTabBar_Paint(benchmark::State& state)
{
    PaintPair pair(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        pair.bar.render(&pair.image);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_QTabBar_Paint)->Arg(50)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform plugin while QApplication is constructed, so the default has to be set
    // before that. A value already in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Initialize has removed the flags it knows from argv, so anything still there is a mistyped
    // option and ends the run.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
