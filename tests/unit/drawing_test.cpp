// Drawing: image loading, source rectangles, clipping of the window context and the blit
// of an off-screen bitmap.
#include <gtest/gtest.h>

#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include "platform/Drawing.h"

using namespace Drawing;

TEST(DrawingTest, SourceRectanglesOutsideTheImageAreRefused) {
    QImage pixels(10, 10, QImage::Format_ARGB32);
    pixels.fill(0xFFFFFFFF);
    Bitmap image(pixels);
    struct Case {
        RectF src;
        bool draws;
    } cases[] = {
        {{0, 0, 10, 10}, true},
        {{2, 3, 5, 5}, true},
        {{5, 5, 6, 1}, false},
        {{-1, 0, 2, 2}, false},
        {{0, 4294967296.0f, 3, 3}, false},
        {{0, 0, 0, 5}, false},
    };
    for (const Case& c : cases) {
        QImage target(20, 20, QImage::Format_ARGB32_Premultiplied);
        target.fill(0xFF000000);
        Status s;
        {
            QPainter painter(&target);
            PainterGraphics g(painter);
            s = g.DrawImage(&image, RectF{0, 0, 20, 20}, c.src.X, c.src.Y, c.src.Width,
                            c.src.Height, UnitPixel);
        }
        EXPECT_EQ(s == Ok, c.draws);
        EXPECT_EQ(target.pixel(10, 10) == 0xFFFFFFFFu, c.draws);
        EXPECT_EQ(image.GetLastStatus(), s);
    }
}

TEST(DrawingTest, FailedImageHasNoSizeAndDrawsNothing) {
    Bitmap missing(u"/nonexistent/file.png");
    EXPECT_EQ(missing.GetWidth(), 0u);
    EXPECT_EQ(missing.GetHeight(), 0u);
    EXPECT_EQ(missing.GetLastStatus(), FileNotFound);
    QImage target(4, 4, QImage::Format_ARGB32_Premultiplied);
    target.fill(0xFF000000);
    QPainter painter(&target);
    PainterGraphics g(painter);
    EXPECT_NE(g.DrawImage(&missing, 0.0f, 0.0f), Ok);
    EXPECT_NE(g.DrawImage(&missing, 0, 0, 0, 0, 1, 1, UnitPixel), Ok);
    painter.end();
    EXPECT_EQ(target.pixel(0, 0), 0xFF000000u);
}

// An off-screen bitmap copied to a window context whose client rectangle is excluded:
// only the band changes.
TEST(DrawingTest, BlitLeavesTheExcludedRectangle) {
    QImage screen(100, 80, QImage::Format_ARGB32_Premultiplied);
    screen.fill(0xFF0000FF);
    const CWnd* window = reinterpret_cast<const CWnd*>(&screen);  // any key names the window
    {
        CImagePaintScope scope(window, screen, CRect(0, 0, 100, 80));
        CWindowDC dc(const_cast<CWnd*>(window));
        CRect client(3, 38, 97, 77);
        dc.ExcludeClipRect(&client);
        CRect box;
        EXPECT_EQ(dc.GetClipBox(&box), COMPLEXREGION);
        EXPECT_EQ(box, CRect(0, 0, 100, 80));

        CDC mem;
        mem.CreateCompatibleDC(&dc);
        CBitmap bitmap;
        ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&dc, 100, 80));
        CBitmap* old = mem.SelectObject(&bitmap);
        EXPECT_NE(old, nullptr);
        QImage red(100, 80, QImage::Format_ARGB32);
        red.fill(0xFFFF0000);
        Bitmap source(red);
        mem.GetGraphics().DrawImage(&source, RectF{0, 0, 100, 80}, 0, 0, 100, 80, UnitPixel);
        EXPECT_TRUE(dc.BitBlt(0, 0, 100, 80, &mem, 0, 0, SRCCOPY));
        mem.SelectObject(old);
        dc.SelectClipRgn(nullptr);
    }
    for (QPoint p : {QPoint(0, 0), QPoint(99, 37), QPoint(2, 60), QPoint(97, 60), QPoint(50, 77)})
        EXPECT_EQ(screen.pixel(p), 0xFFFF0000u) << p.x() << "," << p.y();
    for (QPoint p : {QPoint(3, 38), QPoint(96, 76), QPoint(50, 50)})
        EXPECT_EQ(screen.pixel(p), 0xFF0000FFu) << p.x() << "," << p.y();
}

TEST(DrawingTest, FontSubstitutionFindsAnInstalledFace) {
    InstallFontSubstitutions();
    for (const char16_t* name : {u"微软雅黑", u"宋体"}) {
        const QStringList subs = QFont::substitutes(QString::fromUtf16(name));
        EXPECT_FALSE(subs.isEmpty());
        QFont font(QString::fromUtf16(name));
        const QFontInfo info(font);
        EXPECT_TRUE(subs.contains(info.family(), Qt::CaseInsensitive))
            << info.family().toStdString();
        // Chinese text renders with the chosen face.
        EXPECT_TRUE(QFontMetrics(font).inFont(QChar(0x96C5)));
    }
}

TEST(DrawingTest, TranslucentPixelsBlendAndOpaqueOnesCover) {
    QImage translucent(2, 1, QImage::Format_ARGB32);
    translucent.setPixel(0, 0, qRgba(255, 255, 255, 128));
    translucent.setPixel(1, 0, qRgba(255, 0, 0, 255));
    Bitmap image(translucent);
    QImage target(2, 1, QImage::Format_ARGB32_Premultiplied);
    target.fill(0xFF000000);
    {
        QPainter painter(&target);
        PainterGraphics g(painter);
        EXPECT_EQ(g.DrawImage(&image, 0.0f, 0.0f), Ok);
    }
    EXPECT_NEAR(qRed(target.pixel(0, 0)), 128, 2);  // half white over black
    EXPECT_EQ(target.pixel(1, 0), 0xFFFF0000u);
}

namespace {

// A checkerboard of single pixels, w x h, saved as a PNG file.
QString SaveCheckerboard(const QTemporaryDir& dir, const char* name, int w, int h) {
    QImage pixels(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pixels.setPixel(x, y, (x + y) % 2 ? 0xFFFFFFFF : 0xFF000000);
    const QString path = dir.filePath(QString::fromLatin1(name));
    EXPECT_TRUE(pixels.save(path, "PNG"));
    return path;
}

// Draws (srcx, srcy, w, h) of the image unscaled at (0, 0) of a target of that many
// pixels per side at a device pixel ratio.
QImage DrawOnto(const Image& image, double ratio, int side, int srcx, int w, int h) {
    QImage target(side, side, QImage::Format_RGB32);
    target.fill(0xFF808080);
    target.setDevicePixelRatio(ratio);
    QPainter painter(&target);
    PainterGraphics g(painter);
    EXPECT_EQ(g.DrawImage(&image, 0, 0, srcx, 0, w, h, UnitPixel), Ok);
    return target;
}

}  // namespace

// Art drawn for a device pixel ratio of 2 is measured and cut in the platform's pixels and
// lands on the device's pixels one to one; 1x art there is doubled pixel by pixel as before.
TEST(DrawingTest, DoubleSizeArtIsDrawnAtItsLogicalSizeOneToOne) {
    QTemporaryDir dir;
    const Bitmap twice(SaveCheckerboard(dir, "a@2x.png", 20, 20).toStdU16String(), 2);
    ASSERT_EQ(twice.GetWidth(), 10u);
    ASSERT_EQ(twice.GetHeight(), 10u);

    const QImage whole = DrawOnto(twice, 2, 40, 0, 10, 10);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(whole.pixel(x, y), (x + y) % 2 ? 0xFFFFFFFFu : 0xFF000000u) << x << "," << y;
    EXPECT_EQ(whole.pixel(20, 0), 0xFF808080u);  // 10 logical pixels wide, no more

    // A cell 3 logical pixels in starts 6 of the art's pixels in.
    const QImage cell = DrawOnto(twice, 2, 40, 3, 4, 10);
    EXPECT_EQ(cell.pixel(0, 0), 0xFF000000u);
    EXPECT_EQ(cell.pixel(1, 0), 0xFFFFFFFFu);
    EXPECT_EQ(cell.pixel(8, 0), 0xFF808080u);
    // The cell is inside the 10 x 10 the image measures, not its 20 x 20 pixels.
    QImage target(40, 40, QImage::Format_RGB32);
    QPainter painter(&target);
    PainterGraphics g(painter);
    EXPECT_EQ(g.DrawImage(&twice, 0, 0, 8, 0, 4, 4, UnitPixel), InvalidParameter);

    const Bitmap once(SaveCheckerboard(dir, "a.png", 10, 10).toStdU16String());
    const QImage doubled = DrawOnto(once, 2, 40, 0, 10, 10);
    EXPECT_EQ(doubled.pixel(0, 0), doubled.pixel(1, 1));
    EXPECT_EQ(doubled.pixel(0, 0), 0xFF000000u);
    EXPECT_EQ(doubled.pixel(2, 0), 0xFFFFFFFFu);
}

// At a fractional ratio the art is scaled smoothly: pixels between black and white appear.
TEST(DrawingTest, FractionalRatiosScaleTheArtSmoothly) {
    QTemporaryDir dir;
    const Bitmap twice(SaveCheckerboard(dir, "a@2x.png", 20, 20).toStdU16String(), 2);
    const Bitmap once(SaveCheckerboard(dir, "a.png", 10, 10).toStdU16String());
    for (const Image* image :
         {static_cast<const Image*>(&twice), static_cast<const Image*>(&once)}) {
        const QImage target = DrawOnto(*image, 1.5, 30, 0, 10, 10);
        int between = 0;
        for (int y = 0; y < 15; ++y)
            for (int x = 0; x < 15; ++x) {
                const int grey = qRed(target.pixel(x, y));
                between += grey > 16 && grey < 240;
            }
        EXPECT_GT(between, 30) << image->PixelRatio();
    }
}

// A stretched piece is drawn from a kept copy on later paints: its pixels stay the ones the
// painter's own stretch gives, for every size in turn (more sizes than are kept), at 1x and
// for 2x art, with translucent pixels and under an excluded rectangle.
TEST(DrawingTest, RepeatedStretchesDrawWhatTheDirectStretchDraws) {
    QImage art(14, 6, QImage::Format_ARGB32);
    for (int y = 0; y < art.height(); ++y)
        for (int x = 0; x < art.width(); ++x)
            art.setPixel(x, y, qRgba(x * 18, y * 40, (x * 7 + y * 13) % 256, x % 3 ? 255 : 90));
    struct Case {
        double ratio;
        RectF source;  // in the image's own units
    } cases[] = {{1, {2, 1, 5, 3}}, {2, {1, 0.5f, 3, 2}}};
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("art.png"));
    ASSERT_TRUE(art.save(path, "PNG"));
    for (const Case& c : cases) {
        const Bitmap image(path.toStdU16String(), static_cast<REAL>(c.ratio));
        const Image* drawn = &image;
        for (int round = 0; round < 2; ++round) {
            for (int size = 3; size < 15; ++size) {
                const RectF dest{2, 3, static_cast<REAL>(size * 4), static_cast<REAL>(size)};
                const int side = static_cast<int>(70 * c.ratio);
                QImage expected(side, side, QImage::Format_ARGB32_Premultiplied);
                expected.fill(0xFF204060);
                expected.setDevicePixelRatio(c.ratio);
                QImage actual = expected;
                {
                    QPainter painter(&expected);
                    painter.setClipRegion(QRegion(0, 0, 70, 70) - QRegion(5, 4, 6, 5));
                    const double r = drawn->PixelRatio();
                    painter.drawImage(QRectF(dest.X, dest.Y, dest.Width, dest.Height),
                                      *drawn->Native(),
                                      QRectF(c.source.X * r, c.source.Y * r, c.source.Width * r,
                                             c.source.Height * r));
                }
                {
                    QPainter painter(&actual);
                    PainterGraphics g(painter);
                    g.ExcludeClip(RECT{5, 4, 11, 9});
                    ASSERT_EQ(g.DrawImage(drawn, dest, c.source.X, c.source.Y, c.source.Width,
                                          c.source.Height, UnitPixel),
                              Ok);
                }
                ASSERT_EQ(actual, expected)
                    << "ratio " << c.ratio << " size " << size << " round " << round;
            }
        }
    }
}
