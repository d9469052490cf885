// The page zoom of the keys: Chromium's steps from 25 % to 500 %, the runtime's zoom
// level, and the percentage the main window keeps in the settings.
#pragma once

#include <array>

// The zoom factors Ctrl+plus and Ctrl+minus step through, smallest first.
inline constexpr std::array<double, 17> kZoomSteps = {0.25, 1.0 / 3, 0.5, 2.0 / 3, 0.75, 0.8,
                                                      0.9,  1.0,     1.1, 1.25,    1.5,  1.75,
                                                      2.0,  2.5,     3.0, 4.0,     5.0};

// The step after factor towards larger (direction > 0) or smaller pages (direction < 0);
// factor itself at either end. A factor between steps goes to the neighbouring step.
double NextZoomStep(double factor, int direction);

// The runtime's zoom level of a factor (factor = 1.2 ^ level), and back.
double ZoomLevelFromFactor(double factor);
double ZoomFactorFromLevel(double level);

// A factor as the whole percentage the settings keep (1/3: 33).
int ZoomPercent(double factor);
// The factor of a kept percentage: one of the steps, else 100 % (a value someone edited,
// or one a later release may write).
double ZoomFactorFromPercent(int percent);
