// Construction and non-client painting of the skinned frame: the recorded draw calls,
// the pixels of the default skin, and damaged skin files.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>
#include <QWidget>
#include <cstdlib>
#include <memory>

#include "frame/MainFrm.h"
#include "platform/System.h"
#include "skin/SkinFrameWnd.h"
#include "skin/SkinImageStore.h"

using Drawing::RecordingGraphics;
using Drawing::RectF;
using Kind = RecordingGraphics::Kind;

namespace {

CString SourceSkin() {
    const char* src = std::getenv("TESSERA_SOURCE_DIR");
    return FromUtf8(std::string(src ? src : ".") + "/res/Skins/Default/");
}

// The main window's skinned frame without its size handling: any size, the buttons where
// creation put them, no region. Painting alone is under test here.
class PaintOnlyFrame : public CSkinFrameWnd {
public:
    PaintOnlyFrame() { RegisterCaptionButton(kAboutButton); }
    void OnGetMinMaxInfo(MINMAXINFO* lpMMI) override { CFrameWndEx::OnGetMinMaxInfo(lpMMI); }
    void OnSize(UINT nType, int cx, int cy) override { CFrameWndEx::OnSize(nType, cx, cy); }
};

class SkinFrameTest : public testing::Test {
protected:
    void TearDown() override { CSkinImageStore::DestroyInstance(); }

    // A frame window of w x h at (0, 0).
    std::unique_ptr<CSkinFrameWnd> MakeFrame(int w, int h) {
        auto frame = std::make_unique<PaintOnlyFrame>();
        EXPECT_TRUE(frame->Create(nullptr, u"frame", WS_OVERLAPPEDWINDOW, CRect(0, 0, w, h)));
        return frame;
    }

    static std::vector<RecordingGraphics::Call> Record(CSkinFrameWnd& f,
                                                       const RECT& clip = CRect()) {
        RecordingGraphics g;
        {
            CPaintTargetScope scope(&f, g, clip);
            f.OnNcPaint();
        }
        return g.calls;
    }
};

}  // namespace

TEST_F(SkinFrameTest, ConstructionTakesTheImagesFromTheStore) {
    CSkinImageStore::GetInstance()->SetSkinPath(SourceSkin());
    CSkinFrameWnd f;
    CSkinImageStore* store = CSkinImageStore::GetInstance();
    ASSERT_EQ(f.m_vecButtonImages.size(), 3u);
    EXPECT_EQ(f.m_vecButtonImages[0], store->GetImage(u"dialog/dlg_minimize_button.bmp"));
    EXPECT_EQ(f.m_vecButtonImages[1], store->GetImage(u"dialog/dlg_maxmize_button.bmp"));
    EXPECT_EQ(f.m_vecButtonImages[2], store->GetImage(u"dialog/dlg_close_btn.bmp"));
    EXPECT_EQ(f.m_pBkImage, store->GetImage(u"dialog/DialogBkg.png"));
    EXPECT_EQ(f.m_pBkImage->GetWidth(), 400u);
    EXPECT_EQ(f.m_nCaptionHeight, 38);
    EXPECT_EQ(f.m_nBorderWidth, 3);
    EXPECT_EQ(f.m_nHoverButton, -1);
    EXPECT_EQ(f.m_bNcTracking, FALSE);
    EXPECT_TRUE(f.m_mapButtons.empty());
    EXPECT_EQ(f.m_rcIcon, CRect(15, 13, 15 + GetSystemMetrics(SM_CXSMICON),
                                13 + GetSystemMetrics(SM_CYSMICON)));
}

// Creation makes every registered button, already in its place: the main window's four,
// each with its own strip and owned by the frame.
TEST_F(SkinFrameTest, NcCreateMakesTheRegisteredButtonsInTheirPlaces) {
    CSkinImageStore::GetInstance()->SetSkinPath(SourceSkin());
    CSkinImageStore* store = CSkinImageStore::GetInstance();
    auto f = MakeFrame(800, 600);  // no size handling has run
    ASSERT_EQ(f->m_mapButtons.size(), 4u);
    const struct {
        int id;
        const char16_t* image;
        CRect rc;
    } rows[] = {
        {10, u"Button.png", CRect(704, 8, 724, 30)},
        {110, u"dialog/dlg_close_btn.bmp", CRect(770, 8, 790, 30)},
        {111, u"dialog/dlg_maxmize_button.bmp", CRect(748, 8, 768, 30)},
        {112, u"dialog/dlg_minimize_button.bmp", CRect(726, 8, 746, 30)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        const CDUIButton& b = f->m_mapButtons.at(row.id);
        EXPECT_EQ(b.m_nID, row.id);
        EXPECT_EQ(b.m_rcButton, row.rc);
        EXPECT_EQ(b.m_pImage, store->GetImage(row.image));
        EXPECT_EQ(b.m_pImage->GetWidth(), 60u);  // three frames of 20
        EXPECT_EQ(b.m_nImageCount, 3u);
        EXPECT_EQ(b.m_pOwner, f.get());
        EXPECT_EQ(b.m_pIcon, nullptr);
        EXPECT_TRUE(b.m_strText.empty());
        EXPECT_FALSE(b.m_bHover || b.m_bPressed || b.m_bDisabled);
    }
    // A button's right and bottom edges, and the gaps between buttons, are outside it.
    RECT rc{};
    EXPECT_EQ(f->ButtonFromPoint(770, 8, rc), 110);
    EXPECT_EQ(CRect(rc), CRect(770, 8, 790, 30));
    RECT untouched{1, 2, 3, 4};
    EXPECT_EQ(f->ButtonFromPoint(790, 10, untouched), -1);
    EXPECT_EQ(f->ButtonFromPoint(780, 30, untouched), -1);
    EXPECT_EQ(f->ButtonFromPoint(768, 10, untouched), -1);
    EXPECT_EQ(CRect(untouched), CRect(1, 2, 3, 4));
}

class RefusingFrame : public CSkinFrameWnd {
public:
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        return message == WM_NCCREATE ? FALSE
                                      : CSkinFrameWnd::DefWindowProc(message, wParam, lParam);
    }
};

TEST_F(SkinFrameTest, FailedDefaultNcCreateCreatesNothing) {
    RefusingFrame f;
    EXPECT_FALSE(f.Create(nullptr, u"frame", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200)));
    EXPECT_TRUE(f.m_mapButtons.empty());
}

TEST_F(SkinFrameTest, AddButtonOverwritesAnExistingId) {
    CSkinFrameWnd f;
    Drawing::Bitmap strip(QImage(60, 22, QImage::Format_ARGB32));
    f.AddButton(7, CRect(0, 0, 5, 5), nullptr)->m_bPressed = TRUE;
    CDUIButton* b = f.AddButton(7, CRect(1, 1, 9, 9), &strip);
    EXPECT_EQ(f.m_mapButtons.size(), 1u);
    EXPECT_EQ(b, &f.m_mapButtons.at(7));
    EXPECT_EQ(b->m_rcButton, CRect(1, 1, 9, 9));
    EXPECT_EQ(b->m_pImage, &strip);
    EXPECT_FALSE(b->m_bPressed);
}

TEST_F(SkinFrameTest, EightBackgroundPiecesOfAnEightHundredBySixHundredWindow) {
    auto f = MakeFrame(800, 600);
    Drawing::Bitmap bk(QImage(400, 300, QImage::Format_ARGB32));
    f->m_pBkImage = &bk;
    CRect client;
    f->GetClientRect(&client);
    EXPECT_EQ(client.Width(), 794);
    EXPECT_EQ(client.Height(), 559);

    auto calls = Record(*f);
    ASSERT_GE(calls.size(), 9u);
    EXPECT_EQ(calls[0].kind, Kind::ExcludeClip);
    EXPECT_EQ(CRect(calls[0].rect), CRect(3, 38, 797, 597));
    struct Piece {
        Kind kind;
        RectF dest, src;
    } pieces[] = {
        {Kind::ImageRect, {0, 597, 800, 3}, {38, 297, 3, 3}},
        {Kind::ImageRect, {762, 562, 38, 38}, {362, 262, 38, 38}},
        {Kind::ImageRect, {0, 562, 38, 38}, {0, 262, 38, 38}},
        {Kind::ImageRect, {0, 38, 3, 524}, {0, 38, 3, 3}},
        {Kind::ImageRect, {797, 38, 3, 524}, {397, 38, 3, 3}},
        {Kind::ImageRect, {0, 0, 800, 38}, {50, 0, 5, 38}},
        {Kind::ImagePointRect, {0, 0, 0, 0}, {0, 0, 50, 38}},
        {Kind::ImagePointRect, {750, 0, 0, 0}, {350, 0, 50, 38}},
    };
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        const auto& c = calls[1 + i];
        EXPECT_EQ(c.kind, pieces[i].kind);
        EXPECT_EQ(c.image, &bk);
        EXPECT_EQ(c.dest, pieces[i].dest);
        EXPECT_EQ(c.src, pieces[i].src);
        EXPECT_EQ(c.unit, Drawing::UnitPixel);
    }
    // The background pieces are all the image draws of the background.
    int backgroundDraws = 0;
    for (const auto& c : calls)
        backgroundDraws += c.image == &bk;
    EXPECT_EQ(backgroundDraws, 8);
    EXPECT_EQ(calls.back().kind, Kind::ResetClip);
}

TEST_F(SkinFrameTest, IconAndTitlePlacement) {
    auto f = MakeFrame(800, 600);
    Drawing::Bitmap bk(QImage(400, 300, QImage::Format_ARGB32));
    f->m_pBkImage = &bk;

    auto title = [](const std::vector<RecordingGraphics::Call>& calls) {
        for (const auto& c : calls)
            if (c.kind == Kind::String)
                return c;
        ADD_FAILURE() << "no title";
        return RecordingGraphics::Call{};
    };
    auto withoutIcon = Record(*f);
    for (const auto& c : withoutIcon)
        EXPECT_NE(c.kind, Kind::Icon);
    const auto t0 = title(withoutIcon);
    EXPECT_EQ(t0.text, u"ORVANE");
    EXPECT_EQ(t0.dest, (RectF{15, 10, 0, 0}));
    EXPECT_EQ(t0.fontFamily, u"微软雅黑");
    EXPECT_EQ(t0.fontSize, 12.0f);
    EXPECT_EQ(t0.fontUnit, Drawing::UnitPixel);
    EXPECT_EQ(t0.fontStyle, Drawing::FontStyleBold);
    EXPECT_EQ(t0.formatFlags, Drawing::StringFormatFlagsNoWrap);
    EXPECT_EQ(t0.alignment, Drawing::StringAlignmentNear);
    EXPECT_EQ(t0.lineAlignment, Drawing::StringAlignmentNear);
    EXPECT_EQ(t0.color, 0xFFFFFFFFu);

    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::red);
    const QIcon icon(pixmap);
    f->SetIcon(&icon, FALSE);
    auto withIcon = Record(*f);
    int icons = 0;
    for (const auto& c : withIcon) {
        if (c.kind != Kind::Icon)
            continue;
        ++icons;
        EXPECT_EQ(c.icon, &icon);
        EXPECT_EQ(c.dest, (RectF{15, 11, 16, 16}));
    }
    EXPECT_EQ(icons, 1);
    EXPECT_EQ(title(withIcon).dest, (RectF{36, 10, 0, 0}));
    // The icon's hit area begins two rows below where it is drawn.
    EXPECT_EQ(f->m_rcIcon.top, 13);
}

TEST_F(SkinFrameTest, ButtonsArePaintedWhereTheClipBoxMeetsThem) {
    auto f = MakeFrame(800, 600);
    Drawing::Bitmap bk(QImage(400, 300, QImage::Format_ARGB32));
    Drawing::Bitmap strips[4] = {Drawing::Bitmap(QImage(60, 22, QImage::Format_ARGB32)),
                                 Drawing::Bitmap(QImage(60, 22, QImage::Format_ARGB32)),
                                 Drawing::Bitmap(QImage(60, 22, QImage::Format_ARGB32)),
                                 Drawing::Bitmap(QImage(60, 22, QImage::Format_ARGB32))};
    f->m_pBkImage = &bk;
    const int ids[] = {ID_SKIN_ABOUT, IDB_SKIN_CLOSE, IDB_SKIN_MAXIMIZE, IDB_SKIN_MINIMIZE};
    for (int i = 0; i < 4; ++i)
        f->m_mapButtons[ids[i]].m_pImage = &strips[i];

    auto painted = [&](const RECT& clip) {
        std::vector<int> out;
        for (const auto& c : Record(*f, clip))
            for (int i = 0; i < 4; ++i)
                if (c.image == &strips[i])
                    out.push_back(ids[i]);
        return out;
    };
    const std::vector<int> all = {ID_SKIN_ABOUT, IDB_SKIN_CLOSE, IDB_SKIN_MAXIMIZE,
                                  IDB_SKIN_MINIMIZE};
    EXPECT_EQ(painted(CRect(700, 0, 800, 30)), all);
    EXPECT_EQ(painted(CRect()), all);
    EXPECT_EQ(painted(CRect(0, 40, 800, 600)), std::vector<int>{});
    EXPECT_EQ(painted(CRect(750, 0, 765, 38)), (std::vector<int>{IDB_SKIN_MAXIMIZE}));
    EXPECT_EQ(painted(CRect(0, 0, 704, 38)), std::vector<int>{});
    EXPECT_EQ(painted(CRect(0, 0, 705, 38)), (std::vector<int>{ID_SKIN_ABOUT}));
}

TEST_F(SkinFrameTest, NullBackgroundPaintsNothing) {
    auto f = MakeFrame(800, 600);
    f->m_pBkImage = nullptr;
    EXPECT_TRUE(Record(*f).empty());
}

TEST_F(SkinFrameTest, OutsideAPaintTheWindowContextDrawsNothing) {
    auto f = MakeFrame(400, 300);
    RecordingGraphics elsewhere;
    CPaintTargetScope other(nullptr, elsewhere);  // a target of no window
    f->OnNcPaint();
    EXPECT_TRUE(elsewhere.calls.empty());
}

// The default skin painted into an image: the caption ends, corners and borders are the
// template's own pixels, and the client area keeps what it had.
TEST_F(SkinFrameTest, DefaultSkinPixelsAt1200x800) {
    CSkinImageStore::GetInstance()->SetSkinPath(SourceSkin());
    const int W = 1200, H = 800, T = 38, Bw = 3;
    auto f = MakeFrame(W, H);
    QImage bk;
    ASSERT_TRUE(bk.load(QString::fromStdU16String(SourceSkin() + u"dialog/DialogBkg.png")));
    bk = bk.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int IW = bk.width(), IH = bk.height();
    ASSERT_GE(IW, 105);
    ASSERT_GE(IH, 2 * T + 1);

    const QRgb sentinel = 0xFFFF00FF;
    QImage target(W, H, QImage::Format_ARGB32_Premultiplied);
    target.fill(sentinel);
    {
        CImagePaintScope scope(f.get(), target);
        f->OnNcPaint();
    }
    if (const char* shot = std::getenv("TESSERA_SKIN_SHOT"))
        target.save(QString::fromUtf8(shot));

    // Where the title and the buttons are drawn over the caption.
    const QRect title(15, 8, 80, 22);
    const QRect buttons(W - 96, 8, 86, 22);
    auto expectPixel = [&](int x, int y, int sx, int sy) {
        if (title.contains(x, y) || buttons.contains(x, y))
            return true;
        if (target.pixel(x, y) == bk.pixel(sx, sy))
            return true;
        ADD_FAILURE() << "(" << x << ", " << y << ") " << std::hex << target.pixel(x, y)
                      << " != template (" << std::dec << sx << ", " << sy << ") " << std::hex
                      << bk.pixel(sx, sy);
        return false;
    };
    bool ok = true;
    for (int y = 0; y < T && ok; ++y) {
        for (int x = 0; x < 50 && ok; ++x)
            ok = expectPixel(x, y, x, y) && expectPixel(W - 50 + x, y, IW - 50 + x, y);
        // The stretched middle: every column is one of the template's middle columns.
        for (int x = 50; x < W - 50 && ok; ++x)
            ok = expectPixel(x, y, 50, y);
    }
    for (int y = T; y < H - T && ok; ++y)
        for (int x = 0; x < Bw && ok; ++x)
            ok = expectPixel(x, y, x, T) && expectPixel(W - Bw + x, y, IW - Bw + x, T);
    for (int y = H - Bw; y < H && ok; ++y)
        for (int x = T; x < W - T && ok; ++x)
            ok = expectPixel(x, y, T, IH - Bw + (y - (H - Bw)));
    // Corners: the parts outside the client area.
    for (int j = 0; j < T && ok; ++j)
        for (int i = 0; i < T && ok; ++i) {
            const int y = H - T + j;
            if (i >= Bw && y < H - Bw)
                continue;
            ok = expectPixel(i, y, i, IH - T + j);
            const int xr = W - T + i;
            if (ok && (xr >= W - Bw || y >= H - Bw))
                ok = expectPixel(xr, y, IW - T + i, IH - T + j);
        }
    // The template's border blocks are uniform, so the stretched borders are its pixels.
    for (int k = 0; k < Bw; ++k) {
        EXPECT_EQ(bk.pixel(k, T), bk.pixel(k, T + 2));
        EXPECT_EQ(bk.pixel(T, IH - Bw + k), bk.pixel(T + 2, IH - Bw + k));
    }
    // The client area is untouched.
    for (int y = T; y < H - Bw && ok; ++y)
        for (int x = Bw; x < W - Bw && ok; ++x)
            if (target.pixel(x, y) != sentinel) {
                ADD_FAILURE() << "client pixel (" << x << ", " << y << ") painted";
                ok = false;
            }
    // The title and the buttons did draw something.
    int titleInk = 0;
    for (int y = title.top(); y <= title.bottom(); ++y)
        for (int x = title.left(); x <= title.right(); ++x)
            titleInk += qGray(target.pixel(x, y)) > 180;
    EXPECT_GT(titleInk, 20);
    const QRgb closeGlyph = target.pixel(W - 30 + 10, 8 + 11);
    EXPECT_GT(qGray(closeGlyph), 180) << std::hex << closeGlyph;
}

// Damaged skin files load as empty images, and painting with them neither crashes nor
// reads outside an image.
TEST_F(SkinFrameTest, BadSkinFiles) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QDir(dir.path()).mkpath("dialog/dlg_close_btn.bmp");  // a directory where a file should be
    {
        QFile source(QString::fromStdU16String(SourceSkin() + u"dialog/DialogBkg.png"));
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        const QByteArray bytes = source.readAll();
        QFile truncated(dir.filePath("dialog/DialogBkg.png"));
        ASSERT_TRUE(truncated.open(QIODevice::WriteOnly));
        truncated.write(bytes.left(bytes.size() / 2));
        QFile empty(dir.filePath("dialog/dlg_minimize_button.bmp"));
        ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    }
    CSkinImageStore* store = CSkinImageStore::GetInstance();
    store->SetSkinPath(dir.path().toStdU16String() + u"/");
    for (const char16_t* name :
         {kSkinBackground, kSkinMinimizeButton, kSkinCloseButton, kAboutButton.pszImage}) {
        Drawing::Image* image = store->GetImage(name);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->GetWidth(), 0u);
        EXPECT_EQ(image->GetHeight(), 0u);
    }

    auto f = MakeFrame(640, 480);
    QImage target(640, 480, QImage::Format_ARGB32_Premultiplied);
    target.fill(0xFF00FF00);
    {
        CImagePaintScope scope(f.get(), target);
        f->OnNcPaint();
    }
    EXPECT_EQ(target.pixel(1, 300), 0xFF00FF00u);                // left border: nothing drawn
    EXPECT_EQ(target.pixel(200, 639 - 640 + 478), 0xFF00FF00u);  // bottom border
    EXPECT_EQ(target.pixel(610, 15), 0xFF00FF00u);               // a button without its strip
}

// A background smaller than the template: the far-edge positions wrap around as
// unsigned numbers; such source rectangles lie outside the image and draw nothing.
TEST_F(SkinFrameTest, OnePixelBackgroundWrapsAndDrawsNothingFromIt) {
    auto f = MakeFrame(800, 600);
    QImage one(1, 1, QImage::Format_ARGB32);
    one.fill(0xFFFFFFFF);
    Drawing::Bitmap bk(one);
    f->m_pBkImage = &bk;
    f->m_mapButtons.clear();

    auto calls = Record(*f);
    const float wrap = static_cast<float>(static_cast<UINT>(1u - 3u));
    EXPECT_EQ(calls.at(1).src, (RectF{38, wrap, 3, 3}));  // bottom border from IH - B
    EXPECT_EQ(calls.at(2).src.X, static_cast<float>(static_cast<UINT>(1u - 38u)));
    EXPECT_EQ(calls.at(8).src.X,
              static_cast<float>(static_cast<int>(1u - 50u)));  // right end, as an integer

    QImage target(800, 600, QImage::Format_ARGB32_Premultiplied);
    target.fill(0xFF000000);
    {
        CImagePaintScope scope(f.get(), target);
        f->OnNcPaint();
    }
    EXPECT_EQ(bk.GetLastStatus(), Drawing::InvalidParameter);
    // No white pixel of the background anywhere but under the title.
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
            if (!(x >= 15 && x < 100 && y >= 8 && y < 30) && target.pixel(x, y) != 0xFF000000u) {
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") drawn";
                return;
            }
}

// The frame's own paint (the platform's paint event, through WM_NCPAINT) draws the skin.
TEST_F(SkinFrameTest, TheWindowsOwnPaintDrawsTheSkin) {
    CSkinImageStore::GetInstance()->SetSkinPath(SourceSkin());
    auto f = MakeFrame(640, 480);
    QImage bk;
    ASSERT_TRUE(bk.load(QString::fromStdU16String(SourceSkin() + u"dialog/DialogBkg.png")));
    f->m_hWnd->show();
    const QImage shot = f->m_hWnd->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    f->m_hWnd->hide();
    ASSERT_EQ(shot.size(), QSize(640, 480));
    for (QPoint p : {QPoint(0, 0), QPoint(5, 2), QPoint(49, 37), QPoint(1, 200)})
        EXPECT_EQ(shot.pixel(p), bk.pixel(p)) << p.x() << "," << p.y();
    EXPECT_EQ(shot.pixel(639, 0), bk.pixel(bk.width() - 1, 0));
    EXPECT_EQ(shot.pixel(300, 479), bk.pixel(38, bk.height() - 1));
}
