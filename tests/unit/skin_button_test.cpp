// The caption button: strip frame choice, source columns, clicks, text colour.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <vector>

#include "platform/Wnd.h"
#include "skin/DUIButton.h"
#include "tests/support/WaitFor.h"

using Drawing::RecordingGraphics;
using Kind = RecordingGraphics::Kind;

namespace {

CDUIButton MakeButton(Drawing::Image* image, UINT count) {
    CDUIButton b;
    b.m_rcButton = CRect(100, 8, 120, 30);
    b.m_pImage = image;
    b.m_nImageCount = count;
    b.m_nID = 10;
    return b;
}

}  // namespace

TEST(ButtonTest, DefaultButtonIsAllZero) {
    CDUIButton b;
    EXPECT_EQ(b.m_rcButton, CRect(0, 0, 0, 0));
    EXPECT_FALSE(b.m_bHover || b.m_bPressed || b.m_bDisabled);
    EXPECT_EQ(b.m_pImage, nullptr);
    EXPECT_EQ(b.m_pIcon, nullptr);
    EXPECT_EQ(b.m_nImageCount, 0u);
    EXPECT_EQ(b.m_nID, 0);
    EXPECT_EQ(b.m_pOwner, nullptr);
    EXPECT_TRUE(b.m_strText.empty());
}

// Every combination of the flags with 2, 3 and 4 frames: the drawn source column is
// frame index x 20 of a strip of 20-pixel frames.
TEST(ButtonTest, FrameIndexForEveryFlagCombination) {
    struct Row {
        BOOL disabled, pressed, hover;
        UINT frames2, frames3, frames4;
    };
    const Row table[] = {
        {0, 0, 0, 0, 0, 0}, {0, 0, 1, 1, 1, 1}, {0, 1, 0, 0, 2, 2}, {0, 1, 1, 1, 2, 2},
        {1, 0, 0, 0, 0, 3}, {1, 0, 1, 1, 1, 3}, {1, 1, 0, 0, 2, 3}, {1, 1, 1, 1, 2, 3},
    };
    for (const Row& row : table) {
        const UINT expected[] = {row.frames2, row.frames3, row.frames4};
        for (UINT n = 2; n <= 4; ++n) {
            SCOPED_TRACE(testing::Message() << "D" << row.disabled << " P" << row.pressed << " H"
                                            << row.hover << " n" << n);
            Drawing::Bitmap strip(QImage(static_cast<int>(20 * n), 22, QImage::Format_ARGB32));
            CDUIButton b = MakeButton(&strip, n);
            b.m_bDisabled = row.disabled, b.m_bPressed = row.pressed, b.m_bHover = row.hover;
            EXPECT_EQ(CDUIButton::FrameIndex(row.disabled, row.pressed, row.hover, n),
                      expected[n - 2]);
            RecordingGraphics g;
            b.Paint(g);
            auto draws = g.Of(Kind::ImageRect);
            ASSERT_EQ(draws.size(), 1u);
            EXPECT_EQ(draws[0].src.X, 20.0f * expected[n - 2]);
        }
    }
}

TEST(ButtonTest, SixtyByTwentyStripSourceColumns) {
    Drawing::Bitmap strip(QImage(60, 20, QImage::Format_ARGB32));
    struct Case {
        BOOL hover, pressed;
        float srcX;
    } cases[] = {{0, 0, 0}, {1, 0, 20}, {0, 1, 40}, {1, 1, 40}};
    for (const Case& c : cases) {
        CDUIButton b = MakeButton(&strip, 3);
        b.m_bHover = c.hover, b.m_bPressed = c.pressed;
        RecordingGraphics g;
        b.Paint(g);
        ASSERT_EQ(g.calls.size(), 1u);  // no icon, no text: the strip only
        const auto& d = g.calls[0];
        EXPECT_EQ(d.kind, Kind::ImageRect);
        EXPECT_EQ(d.image, &strip);
        EXPECT_EQ(d.dest, (Drawing::RectF{100, 8, 20, 22}));
        EXPECT_EQ(d.src, (Drawing::RectF{c.srcX, 0, 20, 20}));
        EXPECT_EQ(d.unit, Drawing::UnitPixel);
    }
}

TEST(ButtonTest, RemainderColumnsOfAStripAreNeverDrawn) {
    // 62 / 3 = 20: the frames are 20 wide and columns 60 and 61 are never shown.
    Drawing::Bitmap strip(QImage(62, 20, QImage::Format_ARGB32));
    for (BOOL pressed : {0, 1}) {
        CDUIButton b = MakeButton(&strip, 3);
        b.m_bPressed = pressed;
        RecordingGraphics g;
        b.Paint(g);
        const auto& src = g.calls.at(0).src;
        EXPECT_EQ(src.Width, 20.0f);
        EXPECT_LE(src.X + src.Width, 60.0f);
    }
}

TEST(ButtonTest, FailedAndMissingStripsDrawNothingButTheRest) {
    Drawing::Bitmap failed(u"/nonexistent/strip.bmp");
    CDUIButton b = MakeButton(&failed, 3);
    b.m_strText = u"x";
    QImage target(200, 40, QImage::Format_ARGB32_Premultiplied);
    target.fill(0xFF123456);
    {
        QPainter painter(&target);
        Drawing::PainterGraphics g(painter);
        b.Paint(g);
    }
    EXPECT_EQ(target.pixel(105, 10), 0xFF123456u);  // no strip

    b.m_pImage = nullptr;
    RecordingGraphics g;
    b.Paint(g);
    ASSERT_EQ(g.calls.size(), 1u);
    EXPECT_EQ(g.calls[0].kind, Kind::String);
}

class CommandWnd : public CWnd {
public:
    std::vector<std::pair<WPARAM, LPARAM>> commands;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        commands.emplace_back(wParam, lParam);
        return TRUE;
    }
};

TEST(ButtonTest, ClickPostsTheCommandOnlyWhenPressedExactlyOnceAndEnabled) {
    struct Case {
        BOOL pressed, disabled;
        bool posts;
    } cases[] = {{0, 0, false}, {1, 0, true}, {2, 0, false}, {1, 1, false}, {0, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pressed " << c.pressed << " disabled " << c.disabled);
        CommandWnd owner;
        ASSERT_TRUE(owner.CreateEx(0, u"owner", 0, CRect(0, 0, 200, 100), nullptr, 0));
        CDUIButton b = MakeButton(nullptr, 3);
        b.m_pOwner = &owner;
        b.m_nID = 10;
        b.m_bPressed = c.pressed, b.m_bDisabled = c.disabled;
        b.Click();
        EXPECT_TRUE(owner.commands.empty());  // posted, not sent
        EXPECT_EQ(b.m_bPressed, c.posts ? 0 : c.pressed);
        // A post arrives as an event; where none is posted, one pass delivers what was.
        if (c.posts)
            WaitFor([&] { return !owner.commands.empty(); }, 2000);
        else
            QCoreApplication::processEvents();
        if (c.posts) {
            ASSERT_EQ(owner.commands.size(), 1u);
            EXPECT_EQ(owner.commands[0].first, 10u);
            EXPECT_EQ(owner.commands[0].second, 0);
        } else {
            EXPECT_TRUE(owner.commands.empty());
        }
    }
}

TEST(ButtonTest, TextColourFontAndLayout) {
    Drawing::Bitmap strip(QImage(60, 22, QImage::Format_ARGB32));
    Drawing::Bitmap icon(QImage(8, 8, QImage::Format_ARGB32));
    for (BOOL disabled : {0, 1}) {
        for (bool withIcon : {false, true}) {
            CDUIButton b = MakeButton(&strip, 3);
            b.m_strText = u"Help";
            b.m_bDisabled = disabled;
            if (withIcon)
                b.m_pIcon = &icon, b.m_ptIcon = CPoint(102, 12);
            RecordingGraphics g;
            b.Paint(g);
            auto strings = g.Of(Kind::String);
            ASSERT_EQ(strings.size(), 1u);
            const auto& s = strings[0];
            EXPECT_EQ(s.color, disabled ? 0xFF808080u : 0xFFFFFFFFu);
            EXPECT_EQ(s.fontFamily, u"宋体");
            EXPECT_EQ(s.fontSize, 10.0f);
            EXPECT_EQ(s.fontUnit, Drawing::UnitPoint);
            EXPECT_EQ(s.fontStyle, Drawing::FontStyleRegular);
            EXPECT_EQ(s.alignment, Drawing::StringAlignmentCenter);
            if (withIcon) {
                auto icons = g.Of(Kind::ImagePoint);
                ASSERT_EQ(icons.size(), 1u);
                EXPECT_EQ(icons[0].dest.X, 102.0f);
                EXPECT_EQ(icons[0].dest.Y, 12.0f);
                EXPECT_EQ(s.dest, (Drawing::RectF{102 + 8 + 2, 8, 20 - 8 - 2, 22}));
                EXPECT_EQ(s.formatFlags, Drawing::StringFormatFlagsDirectionVertical);
                EXPECT_EQ(s.lineAlignment, Drawing::StringAlignmentNear);
            } else {
                EXPECT_EQ(s.dest, (Drawing::RectF{100, 8, 20, 22}));
                EXPECT_EQ(s.formatFlags, 0);
                EXPECT_EQ(s.lineAlignment, Drawing::StringAlignmentCenter);
            }
        }
    }
}

TEST(ButtonTest, CopiesAreIndependentValues) {
    CDUIButton a = MakeButton(nullptr, 3);
    a.m_strText = u"one";
    CDUIButton b = a;
    b.m_strText += u"!";
    b.m_rcButton.OffsetRect(5, 0);
    EXPECT_EQ(a.m_strText, u"one");
    EXPECT_EQ(a.m_rcButton.left, 100);
}
