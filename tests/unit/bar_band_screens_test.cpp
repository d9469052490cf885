// The bars of a browser's area draw their band from the art for the pixel ratio of the
// screen they are on, and take the other art when the window moves to a screen of another
// ratio; the find bar and the download bar alike. Two screens: ratio 1 on the left, 2 on
// the right.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include "platform/DownloadBar.h"
#include "platform/Drawing.h"
#include "platform/FindBar.h"
#include "tests/support/WaitFor.h"

namespace {

// Art for ratio 1 and for ratio 2: the cell (10, 0, 30, 20) in one colour, the rest in
// another, so a band taken from the wrong cell or the wrong art shows.
std::unique_ptr<Drawing::Bitmap> Art(QColor cell, int ratio) {
    QImage image(40 * ratio, 20 * ratio, QImage::Format_ARGB32);
    image.fill(Qt::black);
    for (int y = 0; y < 20 * ratio; ++y)
        for (int x = 10 * ratio; x < 30 * ratio; ++x)
            image.setPixelColor(x, y, cell);
    image.setDevicePixelRatio(ratio);
    return std::make_unique<Drawing::Bitmap>(image);
}

class NoOwner : public CFindBar::Owner, public CDownloadBar::Owner {
public:
    void OnFindText(const CString&, bool, bool) override {}
    void OnFindBarClosed() override {}
    void OnDownloadAction(unsigned, CDownloadBar::Action) override {}
};

// The colour in the middle of the bar's band, as the widget paints itself.
QColor BandColour(QWidget* bar) {
    const QImage shot = bar->grab().toImage();
    return shot.pixelColor(shot.width() / 2, shot.height() - 3);
}

TEST(BarBandScreens, EachBarTakesTheArtOfItsScreensRatio) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    ASSERT_EQ(screens.size(), 2);
    ASSERT_EQ(screens[1]->devicePixelRatio(), 2);
    const auto one = Art(QColor(200, 30, 30), 1), two = Art(QColor(30, 30, 200), 2);
    std::vector<double> asked;
    BarBand band{[&](double ratio) -> const Drawing::Image* {
                     asked.push_back(ratio);
                     return ratio > 1 ? two.get() : one.get();
                 },
                 CRect(10, 0, 30, 20)};

    QWidget window;
    window.setGeometry(100, 100, 1000, 600);
    QWidget* browser = new QWidget(&window);
    browser->setGeometry(0, 0, 1000, 600);
    NoOwner owner;
    CFindBar find(browser, &owner, band);
    CDownloadBar downloads(browser, &owner, band);
    downloads.SetRow(1, CDownloadBar::Row{u"a.bin", u"25 %", 25, CDownloadBar::kCancel});
    window.show();
    find.Show();
    QWidget* findBar = window.findChild<QWidget*>(CFindBar::kBarName);
    QWidget* downloadBar = window.findChild<QWidget*>(CDownloadBar::kBarName);
    ASSERT_TRUE(findBar && downloadBar);
    ASSERT_TRUE(downloadBar->isVisible());

    struct Step {
        int x;
        double ratio;
        QColor band;
    };
    for (const Step& s : {Step{100, 1, QColor(200, 30, 30)}, Step{2100, 2, QColor(30, 30, 200)},
                          Step{300, 1, QColor(200, 30, 30)}}) {
        window.move(s.x, 100);
        ASSERT_TRUE(WaitFor([&] { return window.devicePixelRatioF() == s.ratio; }, 5000)) << s.x;
        asked.clear();
        for (QWidget* bar : {findBar, downloadBar}) {
            EXPECT_EQ(BandColour(bar), s.band) << bar->objectName().toStdString() << " at " << s.x;
            EXPECT_EQ(bar->devicePixelRatioF(), s.ratio);
        }
        EXPECT_FALSE(asked.empty());
        for (double r : asked)
            EXPECT_EQ(r, s.ratio);
    }
}

// Without art (or with art that did not load) the bars draw the plain dark band.
TEST(BarBandScreens, WithoutArtTheBandIsPlain) {
    Drawing::Bitmap failed{QImage()};
    for (BarBand band :
         {BarBand{},
          BarBand{[&](double) -> const Drawing::Image* { return &failed; }, CRect(0, 0, 10, 10)}}) {
        QWidget window;
        window.setGeometry(100, 100, 800, 500);
        NoOwner owner;
        CDownloadBar downloads(&window, &owner, band);
        downloads.SetRow(1, CDownloadBar::Row{u"a.bin", u"Done", CDownloadBar::kNoProgress,
                                              CDownloadBar::kShowInFolder});
        window.show();
        QWidget* bar = window.findChild<QWidget*>(CDownloadBar::kBarName);
        ASSERT_TRUE(bar);
        const QColor c = BandColour(bar);
        EXPECT_LT(c.red(), 60);
        EXPECT_NEAR(c.red(), c.blue(), 16);  // grey-blue, as the caption
    }
}

}  // namespace
