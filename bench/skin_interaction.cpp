// Non-client interaction of the skinned frame with the default skin, through the message
// path: 10,000 mouse moves across the caption (hit test and WM_NCMOUSEMOVE with screen
// points, as the platform sends them), counting the non-client paints they cause beside
// the hover changes of the sweep; a storm of size changes (WM_SIZE: region, button layout,
// repaint), one size change beside one OnNcPaint of the same window.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QWidget>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "bench/SkinBenchMain.h"
#include "platform/Drawing.h"
#include "skin/SkinFrameWnd.h"
#include "skin/SkinImageStore.h"

namespace {

constexpr int kLeft = 40, kTop = 30, kW = 1920, kH = 1080;
constexpr int kMoves = 10000;
// Through the middle of the caption buttons.
constexpr int kCaptionY = kCaptionMetrics.nButtonTop + kCaptionMetrics.nButtonHeight / 2;

class CountingFrame : public MainWindowFrame {
public:
    long paints = 0;
    void OnNcPaint() override {
        ++paints;
        CSkinFrameWnd::OnNcPaint();
    }
};

std::unique_ptr<CountingFrame> MakeFrame() {
    auto frame = std::make_unique<CountingFrame>();
    frame->Create(nullptr, u"bench", WS_OVERLAPPEDWINDOW,
                  CRect(kLeft, kTop, kLeft + kW, kTop + kH));
    return frame;
}

// The window's backing store: premultiplied 32-bit, as the raster backing store uses.
QImage MakeTarget() {
    QImage target(kW, kH, QImage::Format_ARGB32_Premultiplied);
    target.fill(0xFF000000);
    return target;
}

int SweepX(int i) {
    return i * kW / kMoves;
}

// Hover changes of one sweep, from the button rectangles alone.
long HoverChanges(const CSkinFrameWnd& frame) {
    long changes = 0;
    int hovered = -1;
    for (int i = 0; i < kMoves; ++i) {
        RECT rc;
        const int id = frame.ButtonFromPoint(SweepX(i), kCaptionY, rc);
        changes += id != hovered;
        hovered = id;
    }
    return changes + (hovered != -1);  // the pointer leaves at the end
}

void BM_CaptionSweep(benchmark::State& state) {
    auto frame = MakeFrame();
    QImage target = MakeTarget();
    CImagePaintScope scope(frame.get(), target, CRect(0, 0, kW, kH));
    long paints = 0, sweeps = 0;
    for (auto _ : state) {
        const long before = frame->paints;
        for (int i = 0; i < kMoves; ++i) {
            const LPARAM p = MAKELPARAM(kLeft + SweepX(i), kTop + kCaptionY);
            const LRESULT hit = frame->SendMessage(WM_NCHITTEST, 0, p);
            frame->SendMessage(WM_NCMOUSEMOVE, static_cast<WPARAM>(hit), p);
        }
        frame->SendMessage(WM_NCMOUSELEAVE);
        paints += frame->paints - before;
        ++sweeps;
    }
    state.counters["paints_per_sweep"] = static_cast<double>(paints) / static_cast<double>(sweeps);
    state.counters["hover_changes"] = static_cast<double>(HoverChanges(*frame));
}

// Moves that change nothing: along the caption off every button.
void BM_CaptionSweepOffButtons(benchmark::State& state) {
    auto frame = MakeFrame();
    QImage target = MakeTarget();
    CImagePaintScope scope(frame.get(), target, CRect(0, 0, kW, kH));
    const long before = frame->paints;
    for (auto _ : state) {
        for (int i = 0; i < kMoves; ++i) {
            const LPARAM p = MAKELPARAM(kLeft + 100 + i % 1000, kTop + kCaptionY);
            const LRESULT hit = frame->SendMessage(WM_NCHITTEST, 0, p);
            frame->SendMessage(WM_NCMOUSEMOVE, static_cast<WPARAM>(hit), p);
        }
    }
    state.counters["paints"] = static_cast<double>(frame->paints - before);
}

void BM_NcPaint(benchmark::State& state) {
    auto frame = MakeFrame();
    QImage target = MakeTarget();
    CImagePaintScope scope(frame.get(), target, CRect(0, 0, kW, kH));
    for (auto _ : state) {
        frame->OnNcPaint();
        benchmark::ClobberMemory();
    }
}

// One size change of a storm: the window alternates between two sizes; each WM_SIZE
// recalculates the client area, rebuilds the region, lays the buttons out and repaints.
void BM_SizeChange(benchmark::State& state) {
    auto frame = MakeFrame();
    QImage target = MakeTarget();
    CImagePaintScope scope(frame.get(), target, CRect(0, 0, kW, kH));
    int n = 0;
    for (auto _ : state) {
        const int w = (n & 1) ? kW - 20 : kW, h = (n & 1) ? kH - 20 : kH;
        ++n;
        frame->m_hWnd->resize(w, h);
        frame->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(w - 6, h - 41));
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_CaptionSweep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CaptionSweepOffButtons)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NcPaint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SizeChange)->Iterations(1000)->Unit(benchmark::kMicrosecond);

// Collects the times and prints one size change beside one paint at the end.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "mean")
                continue;
            const std::string name = run.run_name.function_name;
            times[name] = run.GetAdjustedRealTime();
            units[name] = benchmark::GetTimeUnitString(run.time_unit);
            for (const auto& [key, counter] : run.counters)
                counters[name + "." + key] = counter.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        if (times.count("BM_CaptionSweep"))
            std::printf(
                "10,000 caption moves: %.2f %s, %.0f OnNcPaint calls (hover changes %.0f)\n",
                times["BM_CaptionSweep"], units["BM_CaptionSweep"].c_str(),
                counters["BM_CaptionSweep.paints_per_sweep"],
                counters["BM_CaptionSweep.hover_changes"]);
        if (times.count("BM_CaptionSweepOffButtons"))
            std::printf("10,000 moves off the buttons: %.2f %s, %.0f OnNcPaint calls\n",
                        times["BM_CaptionSweepOffButtons"],
                        units["BM_CaptionSweepOffButtons"].c_str(),
                        counters["BM_CaptionSweepOffButtons.paints"]);
        if (times.count("BM_SizeChange") && times.count("BM_NcPaint") && times["BM_NcPaint"] > 0)
            std::printf(
                "one size change %.1f us beside one OnNcPaint %.1f us (ratio %.2f), %dx%d\n",
                times["BM_SizeChange"], times["BM_NcPaint"],
                times["BM_SizeChange"] / times["BM_NcPaint"], kW, kH);
    }
    std::map<std::string, double> times, counters;
    std::map<std::string, std::string> units;
};

}  // namespace

int main(int argc, char** argv) {
    SummaryReporter reporter;
    return RunSkinBenchmarks(argc, argv, reporter);
}
