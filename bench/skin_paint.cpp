// Non-client painting of the skinned frame with the default skin, beside its floor: one
// blit of the non-client band's pixels (a window-sized bitmap copied with the client
// rectangle excluded), at the same window size. Prints the ratio per size.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "bench/SkinBenchMain.h"
#include "platform/Drawing.h"
#include "skin/SkinFrameWnd.h"
#include "skin/SkinImageStore.h"

namespace {

// The window's backing store: premultiplied 32-bit, as the raster backing store uses.
QImage MakeTarget(int w, int h) {
    QImage target(w, h, QImage::Format_ARGB32_Premultiplied);
    target.fill(0xFF000000);
    return target;
}

std::unique_ptr<CSkinFrameWnd> MakeFrame(int w, int h) {
    auto frame = std::make_unique<MainWindowFrame>();
    frame->Create(nullptr, u"bench", WS_OVERLAPPEDWINDOW, CRect(0, 0, w, h));
    return frame;
}

void BM_NcPaint(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    auto frame = MakeFrame(w, h);
    QImage target = MakeTarget(w, h);
    CImagePaintScope scope(frame.get(), target, CRect(0, 0, w, h));
    for (auto _ : state) {
        frame->OnNcPaint();
        benchmark::ClobberMemory();
    }
}

void BM_BandBlitFloor(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    auto frame = MakeFrame(w, h);
    QImage target = MakeTarget(w, h);
    QImage pixels(w, h, QImage::Format_ARGB32_Premultiplied);
    pixels.fill(0xFF303540);
    const Drawing::Bitmap band(pixels);
    CImagePaintScope scope(frame.get(), target, CRect(0, 0, w, h));
    const CRect client = FrameLayout::ClientRect(CRect(0, 0, w, h), FrameState::Restored);
    for (auto _ : state) {
        CWindowDC dc(frame.get());
        dc.ExcludeClipRect(&client);
        dc.GetGraphics().Blit(0, 0, w, h, band, 0, 0);
        dc.SelectClipRgn(nullptr);
        benchmark::ClobberMemory();
    }
}

// For reference: the band's rows copied with memcpy, no painter at all.
void BM_BandMemcpy(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    QImage target = MakeTarget(w, h);
    QImage pixels(w, h, QImage::Format_ARGB32_Premultiplied);
    pixels.fill(0xFF303540);
    const int T = kCaptionMetrics.nCaptionHeight, B = kCaptionMetrics.nBorderWidth;
    for (auto _ : state) {
        for (int y = 0; y < h; ++y) {
            auto* dst = reinterpret_cast<uint32_t*>(target.scanLine(y));
            const auto* src = reinterpret_cast<const uint32_t*>(pixels.constScanLine(y));
            if (y < T || y >= h - B) {
                std::memcpy(dst, src, sizeof(uint32_t) * w);
            } else {
                std::memcpy(dst, src, sizeof(uint32_t) * B);
                std::memcpy(dst + w - B, src + w - B, sizeof(uint32_t) * B);
            }
        }
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_NcPaint)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BandBlitFloor)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BandMemcpy)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMicrosecond);

// Collects the times and prints paint / floor per size at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // Single runs, or the mean of repetitions; spreads are no times.
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "mean")
                continue;
            const std::string name = run.benchmark_name();
            const auto slash = name.find('/');
            times[name.substr(slash)][name.substr(0, slash)] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const auto& [size, t] : times) {
            auto paint = t.find("BM_NcPaint"), floor = t.find("BM_BandBlitFloor");
            if (paint == t.end() || floor == t.end() || floor->second <= 0)
                continue;
            std::printf("ratio OnNcPaint / band blit %s: %.2f (goal <= 2.0)\n", size.c_str(),
                        paint->second / floor->second);
        }
    }
    std::map<std::string, std::map<std::string, double>> times;
};

}  // namespace

int main(int argc, char** argv) {
    RatioReporter reporter;
    return RunSkinBenchmarks(argc, argv, reporter);
}
