// The band the bars of a browser's area (the find bar, the download bar, notices) draw
// behind their controls: a cell of an image, taken from the image for the pixel ratio
// the bar is drawn at, so a bar on a screen of another ratio takes the matching art.
#pragma once

#include <functional>

#include "platform/Types.h"

namespace Drawing {
class Image;
}

struct BarBand {
    // The image for a device of that pixel ratio; none (or one that did not load): a
    // plain dark band. The image stays valid while the bars live.
    std::function<const Drawing::Image*(double pixelRatio)> image;
    // The cell of the image, in pixels at ratio 1, stretched over the bar.
    CRect rcCell;
};
