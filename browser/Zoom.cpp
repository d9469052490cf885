#include "browser/Zoom.h"

#include <cmath>

namespace {

// Factors this close count as the same step (the zoom level's round trip is not exact).
constexpr double kSameZoom = 1e-3;

}  // namespace

double NextZoomStep(double factor, int direction) {
    if (direction > 0) {
        for (double step : kZoomSteps)
            if (step > factor + kSameZoom)
                return step;
    } else if (direction < 0) {
        for (auto it = kZoomSteps.rbegin(); it != kZoomSteps.rend(); ++it)
            if (*it < factor - kSameZoom)
                return *it;
    }
    return factor;
}

double ZoomLevelFromFactor(double factor) {
    return std::log(factor) / std::log(1.2);
}

double ZoomFactorFromLevel(double level) {
    return std::pow(1.2, level);
}

int ZoomPercent(double factor) {
    return static_cast<int>(std::lround(factor * 100));
}

double ZoomFactorFromPercent(int percent) {
    for (double step : kZoomSteps)
        if (ZoomPercent(step) == percent)
            return step;
    return 1.0;
}
