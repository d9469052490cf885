// The keys of every browser window: the accelerator table's keys and their commands, the
// zoom steps with the runtime's zoom level, and the percentage kept in the settings.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <climits>

#include "browser/Zoom.h"
#include "platform/FrameWnd.h"
#include "res/Resource.h"

namespace {

TEST(AcceleratorTableTest, KeysOfEveryKeyboardLayoutGiveTheirCommands) {
    RegisterResources();
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier,
                                alt = Qt::AltModifier, pad = Qt::KeypadModifier;
    const struct {
        const char* what;
        int key;
        Qt::KeyboardModifiers modifiers;
        UINT command;  // 0: none
    } rows[] = {
        {"F5", Qt::Key_F5, {}, ID_VIEW_REFRESH},
        {"Ctrl+R", Qt::Key_R, ctrl, ID_VIEW_REFRESH},
        {"Ctrl+plus, plus unshifted (German)", Qt::Key_Plus, ctrl, ID_VIEW_ZOOM_IN},
        {"Ctrl+plus, plus shifted (US)", Qt::Key_Plus, ctrl | shift, ID_VIEW_ZOOM_IN},
        {"Ctrl+= (the plus key unshifted)", Qt::Key_Equal, ctrl, ID_VIEW_ZOOM_IN},
        {"Ctrl+keypad plus", Qt::Key_Plus, ctrl | pad, ID_VIEW_ZOOM_IN},
        {"Ctrl+minus", Qt::Key_Minus, ctrl, ID_VIEW_ZOOM_OUT},
        {"Ctrl+keypad minus", Qt::Key_Minus, ctrl | pad, ID_VIEW_ZOOM_OUT},
        {"Ctrl+0", Qt::Key_0, ctrl, ID_VIEW_ZOOM_RESET},
        {"Ctrl+keypad 0", Qt::Key_0, ctrl | pad, ID_VIEW_ZOOM_RESET},
        {"Ctrl+F", Qt::Key_F, ctrl, ID_EDIT_FIND},
        {"Alt+Left", Qt::Key_Left, alt, ID_GO_BACK},
        {"Alt+Right", Qt::Key_Right, alt, ID_GO_FORWARD},
        {"Ctrl+P", Qt::Key_P, ctrl, ID_FILE_PRINT},
        // Modifiers are matched exactly.
        {"R", Qt::Key_R, {}, 0},
        {"Ctrl+Shift+R", Qt::Key_R, ctrl | shift, 0},
        {"Shift+F5", Qt::Key_F5, shift, 0},
        {"Left", Qt::Key_Left, {}, 0},
        {"Ctrl+Alt+Left", Qt::Key_Left, ctrl | alt, 0},
        {"plus", Qt::Key_Plus, {}, 0},
        {"Ctrl+keypad 5", Qt::Key_5, ctrl | pad, 0},
        {"Ctrl alone", Qt::Key_Control, ctrl, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        QKeyEvent press(QEvent::KeyPress, row.key, row.modifiers);
        EXPECT_EQ(AfxFindAccelerator(IDR_MAINFRAME, &press), row.command);
    }
    // Only presses count, and only in a table that exists.
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_F5, Qt::NoModifier);
    EXPECT_EQ(AfxFindAccelerator(IDR_MAINFRAME, &release), 0u);
    QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
    EXPECT_EQ(AfxFindAccelerator(IDR_MAINFRAME + 1, &f5), 0u);
    EXPECT_EQ(AfxFindAccelerator(IDR_MAINFRAME, nullptr), 0u);
}

TEST(ZoomTest, StepsWalkChromiumsZoomsBothWaysAndStopAtTheEnds) {
    // Up from the smallest, every step once in order, through the runtime's zoom level as
    // the keys go (the level's round trip is not exact).
    std::vector<int> up = {ZoomPercent(0.25)};
    double factor = 0.25;
    for (int i = 0; i < 20; ++i) {
        const double next = NextZoomStep(ZoomFactorFromLevel(ZoomLevelFromFactor(factor)), 1);
        if (std::abs(next - factor) < 1e-9)
            break;
        factor = next;
        up.push_back(ZoomPercent(factor));
    }
    const std::vector<int> steps = {25,  33,  50,  67,  75,  80,  90,  100, 110,
                                    125, 150, 175, 200, 250, 300, 400, 500};
    EXPECT_EQ(up, steps);
    std::vector<int> down = {ZoomPercent(factor)};
    for (int i = 0; i < 20; ++i) {
        const double next = NextZoomStep(ZoomFactorFromLevel(ZoomLevelFromFactor(factor)), -1);
        if (std::abs(next - factor) < 1e-9)
            break;
        factor = next;
        down.push_back(ZoomPercent(factor));
    }
    EXPECT_EQ(down, std::vector<int>(steps.rbegin(), steps.rend()));

    EXPECT_DOUBLE_EQ(NextZoomStep(5.0, 1), 5.0);
    EXPECT_DOUBLE_EQ(NextZoomStep(0.25, -1), 0.25);
    // Between steps: to the neighbours; beyond the ends: back to the nearest end.
    EXPECT_DOUBLE_EQ(NextZoomStep(1.05, 1), 1.1);
    EXPECT_DOUBLE_EQ(NextZoomStep(1.05, -1), 1.0);
    EXPECT_DOUBLE_EQ(NextZoomStep(8.0, -1), 5.0);
    EXPECT_DOUBLE_EQ(NextZoomStep(0.1, 1), 0.25);
    // The runtime's level: 0 is 100 %, each unit a factor of 1.2.
    EXPECT_DOUBLE_EQ(ZoomFactorFromLevel(0), 1.0);
    EXPECT_NEAR(ZoomFactorFromLevel(1), 1.2, 1e-12);
    EXPECT_NEAR(ZoomLevelFromFactor(1.44), 2.0, 1e-12);
}

TEST(ZoomTest, AKeptPercentageOtherThanAStepMeansAHundred) {
    const struct {
        int stored;
        double factor;
    } rows[] = {
        {100, 1.0},    {25, 0.25},     {33, 1.0 / 3},  {67, 2.0 / 3}, {110, 1.1},
        {500, 5.0},    {0, 1.0},       {-100, 1.0},    {37, 1.0},     {501, 1.0},
        {100000, 1.0}, {INT_MIN, 1.0}, {INT_MAX, 1.0}, {24, 1.0},     {34, 1.0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.stored);
        EXPECT_DOUBLE_EQ(ZoomFactorFromPercent(row.stored), row.factor);
    }
    // Every step is kept as a percentage that reads back as the same step.
    for (double step : kZoomSteps)
        EXPECT_DOUBLE_EQ(ZoomFactorFromPercent(ZoomPercent(step)), step);
}

}  // namespace
