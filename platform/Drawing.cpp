#include "platform/Drawing.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFont>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QRegion>
#include <QWidget>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <map>

#include "platform/QtString.h"
#include "platform/System.h"
#include "platform/Wnd.h"

namespace {

QRect QtRect(const RECT& r) {
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

}  // namespace

namespace Drawing {

namespace {

ImageFileObserver s_imageFileObserver = nullptr;
int s_liveImages = 0;

// True when (x, y, w, h) is a non-empty rectangle wholly inside the image.
bool SourceInside(const Image& image, double x, double y, double w, double h) {
    return w > 0 && h > 0 && x >= 0 && y >= 0 && x + w <= image.GetWidth() &&
           y + h <= image.GetHeight();
}

// An image's rectangle in its own pixels.
QRectF InPixels(const Image& image, double x, double y, double w, double h) {
    const double r = image.PixelRatio();
    return QRectF(x * r, y * r, w * r, h * r);
}

// Draws the image's pixels smoothly where they meet the device's at a ratio other than a
// whole number (1x art at 1.5, 2x art at 1 or 1.5); 1x art at 2 is doubled pixel by pixel.
class ScaledDrawing {
public:
    ScaledDrawing(QPainter& painter, const Image& image)
        : m_painter(painter), m_smooth(painter.testRenderHint(QPainter::SmoothPixmapTransform)) {
        const QPaintDevice* device = painter.device();
        const double scale = (device ? device->devicePixelRatioF() : 1.0) / image.PixelRatio();
        painter.setRenderHint(QPainter::SmoothPixmapTransform,
                              m_smooth || scale < 1 || scale != std::floor(scale));
    }
    ~ScaledDrawing() { m_painter.setRenderHint(QPainter::SmoothPixmapTransform, m_smooth); }

private:
    QPainter& m_painter;
    bool m_smooth;
};

QFont QtFont(const Font& font) {
    InstallFontSubstitutions();
    QFont f(ToQString(font.GetFamily()));
    double pixels = font.GetSize();
    // Points at the platform's 96 pixels per inch.
    if (font.GetUnit() == UnitPoint)
        pixels = pixels * 96.0 / 72.0;
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(pixels))));
    f.setBold((font.GetStyle() & FontStyleBold) != 0);
    f.setItalic((font.GetStyle() & FontStyleItalic) != 0);
    return f;
}

// The decoded pixels in the painter's fastest format: opaque images as 32-bit RGB (drawn
// by plain copies), others premultiplied.
QImage ForDrawing(const QImage& pixels) {
    QImage argb = pixels.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < argb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            if (qAlpha(line[x]) != 255)
                return argb;
    }
    return argb.convertToFormat(QImage::Format_RGB32);
}

Qt::Alignment Horizontal(StringAlignment a) {
    switch (a) {
        case StringAlignmentCenter:
            return Qt::AlignHCenter;
        case StringAlignmentFar:
            return Qt::AlignRight;
        default:
            return Qt::AlignLeft;
    }
}

Qt::Alignment Vertical(StringAlignment a) {
    switch (a) {
        case StringAlignmentCenter:
            return Qt::AlignVCenter;
        case StringAlignmentFar:
            return Qt::AlignBottom;
        default:
            return Qt::AlignTop;
    }
}

}  // namespace

void SetImageFileObserverForTesting(ImageFileObserver observer) {
    s_imageFileObserver = observer;
}

void InstallFontSubstitutions() {
    static const bool installed = [] {
        const QStringList sans = {
            QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Source Han Sans SC"),
            QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Droid Sans Fallback"),
            QStringLiteral("DejaVu Sans")};
        for (const char16_t* name : {u"微软雅黑", u"宋体"})
            QFont::insertSubstitutions(QString::fromUtf16(name), sans);
        return true;
    }();
    (void)installed;
}

// Images ------------------------------------------------------------------------------

Image::Image() : m_status(GenericError) {
    ++s_liveImages;
}

Image::Image(const QImage& pixels) {
    ++s_liveImages;
    if (pixels.isNull()) {
        m_status = GenericError;
        return;
    }
    m_native = std::make_unique<QImage>(ForDrawing(pixels));
}

Image::Image(const QImage& pixels, KeepFormat) : m_native(std::make_unique<QImage>(pixels)) {
    ++s_liveImages;
}

Image::~Image() {
    --s_liveImages;
}

int Image::LiveCount() {
    return s_liveImages;
}

struct Image::StretchedCopies {
    struct Copy {
        QRect source;
        QSize size;
        QImage pixels;
    };
    // Most recent first; enough for the four edges of a restored and a maximized frame.
    static constexpr size_t kKept = 8;
    std::vector<Copy> copies;
};

const QImage& Image::Stretched(const QRect& source, const QSize& size) const {
    if (!m_stretched)
        m_stretched = std::make_unique<StretchedCopies>();
    auto& copies = m_stretched->copies;
    for (size_t i = 0; i < copies.size(); ++i) {
        if (copies[i].source == source && copies[i].size == size) {
            std::rotate(copies.begin(), copies.begin() + static_cast<std::ptrdiff_t>(i),
                        copies.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            return copies.front().pixels;
        }
    }
    // Drawn by the painter itself, so the pixels are the ones it would stretch in place
    // (a source rectangle is in the image's pixels whatever its ratio).
    QImage pixels(size, m_native->format());
    pixels.fill(Qt::transparent);
    {
        QPainter painter(&pixels);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QRectF(QPoint(0, 0), size), *m_native, QRectF(source));
    }
    pixels.setDevicePixelRatio(m_ratio);
    if (copies.size() == StretchedCopies::kKept)
        copies.pop_back();
    copies.insert(copies.begin(), StretchedCopies::Copy{source, size, std::move(pixels)});
    return copies.front().pixels;
}

UINT Image::GetWidth() const {
    return m_native ? static_cast<UINT>(m_native->width() / m_ratio) : 0;
}
UINT Image::GetHeight() const {
    return m_native ? static_cast<UINT>(m_native->height() / m_ratio) : 0;
}

Bitmap::Bitmap(const CString& filename, REAL pixelRatio) {
    m_ratio = pixelRatio > 0 ? pixelRatio : 1;
    if (s_imageFileObserver)
        s_imageFileObserver(filename);
    // Opened by its bytes and without waiting: a FIFO or a device in the image's place
    // would otherwise hold the caller until someone writes to it.
    std::string path = ToNativeBytes(filename);
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        m_status = errno == ENOENT || errno == ENOTDIR ? FileNotFound : GenericError;
        return;
    }
    QFile file;
    file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ReportNotRegularFile(path);
        m_status = GenericError;
        return;
    }
    // The name's suffix names the format, as when the reader opens a file itself.
    CString name = filename.substr(filename.rfind(u'/') + 1);
    size_t dot = name.rfind(u'.');
    QByteArray format =
        dot == CString::npos ? QByteArray() : ToQString(name.substr(dot + 1)).toLatin1().toLower();
    QImageReader reader(&file, format);
    QImage pixels;
    if (!reader.read(&pixels) || pixels.isNull()) {
        m_status = GenericError;
        return;
    }
    m_native = std::make_unique<QImage>(ForDrawing(pixels));
    m_native->setDevicePixelRatio(m_ratio);
    m_status = Ok;
}

// Painter graphics --------------------------------------------------------------------

// The drawable area: the device minus the excluded rectangles, as a list of rectangles
// so that every draw runs under a plain rectangular clip (the painter's fast path).
struct PainterGraphics::Clip {
    bool active = false;
    QRegion region;
};

PainterGraphics::PainterGraphics(QPainter& painter)
    : m_painter(painter), m_clip(std::make_unique<Clip>()) {}
PainterGraphics::~PainterGraphics() = default;

template <typename Fn>
void PainterGraphics::ForEachClipRect(const RECT& bounds, Fn&& draw) {
    if (!m_clip->active) {
        draw();
        return;
    }
    const QRect b = QtRect(bounds);
    for (const QRect& r : m_clip->region) {
        if (!r.intersects(b))
            continue;
        m_painter.setClipRect(r);
        draw();
    }
    m_painter.setClipping(false);
}

namespace {

// The image's pixels when the source rectangle, in pixels, lies wholly inside them; none
// otherwise. The outcome becomes the image's last status.
const QImage* CheckedSource(const Image* image, double srcx, double srcy, double srcwidth,
                            double srcheight, Unit srcUnit) {
    if (!image)
        return nullptr;
    const QImage* pixels = image->Native();
    bool usable =
        pixels && srcUnit == UnitPixel && SourceInside(*image, srcx, srcy, srcwidth, srcheight);
    image->SetLastStatus(usable ? Ok : InvalidParameter);
    return usable ? pixels : nullptr;
}

}  // namespace

Status PainterGraphics::DrawImage(const Image* image, const RectF& dest, REAL srcx, REAL srcy,
                                  REAL srcwidth, REAL srcheight, Unit srcUnit) {
    const QImage* pixels = CheckedSource(image, srcx, srcy, srcwidth, srcheight, srcUnit);
    if (!pixels)
        return InvalidParameter;
    const QRectF target(dest.X, dest.Y, dest.Width, dest.Height);
    const QRectF source = InPixels(*image, srcx, srcy, srcwidth, srcheight);
    const ScaledDrawing scaled(m_painter, *image);
    RECT bounds{static_cast<int32_t>(std::floor(dest.X)), static_cast<int32_t>(std::floor(dest.Y)),
                static_cast<int32_t>(std::ceil(dest.X + dest.Width)),
                static_cast<int32_t>(std::ceil(dest.Y + dest.Height))};
    // A stretch by whole pixels at the image's own ratio is the same stretch on every paint
    // of the frame: it is drawn once and then copied, which costs a blit instead of a
    // per-pixel scale.
    const QTransform device = m_painter.deviceTransform();
    const QRectF inDevice = device.mapRect(target);
    const QRect wholeDevice = inDevice.toRect();
    const bool reusable =
        !m_painter.testRenderHint(QPainter::SmoothPixmapTransform) &&
        device.type() <= QTransform::TxScale && device.m11() == image->PixelRatio() &&
        device.m22() == image->PixelRatio() && QRectF(wholeDevice) == inDevice &&
        source == QRectF(source.toRect()) && wholeDevice.size() != source.size().toSize();
    if (reusable) {
        const QImage& stretched = image->Stretched(source.toRect(), wholeDevice.size());
        ForEachClipRect(bounds, [&] { m_painter.drawImage(target.topLeft(), stretched); });
        return Ok;
    }
    ForEachClipRect(bounds, [&] { m_painter.drawImage(target, *pixels, source); });
    return Ok;
}

Status PainterGraphics::DrawImage(const Image* image, int x, int y, int srcx, int srcy,
                                  int srcwidth, int srcheight, Unit srcUnit) {
    const QImage* pixels = CheckedSource(image, srcx, srcy, srcwidth, srcheight, srcUnit);
    if (!pixels)
        return InvalidParameter;
    const QRectF source = InPixels(*image, srcx, srcy, srcwidth, srcheight);
    const ScaledDrawing scaled(m_painter, *image);
    ForEachClipRect(RECT{x, y, x + srcwidth, y + srcheight}, [&] {
        m_painter.drawImage(QRectF(x, y, srcwidth, srcheight), *pixels, source);
    });
    return Ok;
}

Status PainterGraphics::DrawImage(const Image* image, REAL x, REAL y) {
    if (!image)
        return InvalidParameter;
    const QImage* pixels = image->Native();
    image->SetLastStatus(pixels ? Ok : InvalidParameter);
    if (!pixels)
        return InvalidParameter;
    const int w = static_cast<int>(image->GetWidth()), h = static_cast<int>(image->GetHeight());
    RECT bounds{static_cast<int32_t>(std::floor(x)), static_cast<int32_t>(std::floor(y)),
                static_cast<int32_t>(std::ceil(x)) + w, static_cast<int32_t>(std::ceil(y)) + h};
    const ScaledDrawing scaled(m_painter, *image);
    ForEachClipRect(bounds, [&] { m_painter.drawImage(QRectF(x, y, w, h), *pixels); });
    return Ok;
}

Status PainterGraphics::DrawString(const CString& text, const Font& font, const RectF& layout,
                                   const StringFormat& format, const SolidBrush& brush) {
    // Vertical text direction has no equivalent in the painter; such text is laid out
    // horizontally.
    const bool unbounded = layout.Width <= 0 && layout.Height <= 0;
    int flags =
        static_cast<int>(Horizontal(format.GetAlignment()) | Vertical(format.GetLineAlignment()));
    if (unbounded)
        flags |= Qt::TextDontClip;
    flags |=
        (format.GetFormatFlags() & StringFormatFlagsNoWrap) ? Qt::TextSingleLine : Qt::TextWordWrap;

    m_painter.save();
    if (m_clip->active)
        m_painter.setClipRegion(m_clip->region);
    m_painter.setRenderHint(QPainter::TextAntialiasing, true);
    m_painter.setFont(QtFont(font));
    m_painter.setPen(QColor::fromRgba(brush.GetColor()));
    m_painter.drawText(
        QRectF(layout.X, layout.Y, std::max(0.0f, layout.Width), std::max(0.0f, layout.Height)),
        flags, ToQString(text));
    m_painter.restore();
    return Ok;
}

Status PainterGraphics::DrawIcon(HICON icon, int x, int y, int cx, int cy) {
    if (!icon || icon->isNull())
        return InvalidParameter;
    ForEachClipRect(RECT{x, y, x + cx, y + cy},
                    [&] { icon->paint(&m_painter, QRect(x, y, cx, cy)); });
    return Ok;
}

Status PainterGraphics::Blit(int x, int y, int w, int h, const Image& src, int sx, int sy) {
    const QImage* pixels = src.Native();
    if (!pixels || w <= 0 || h <= 0)
        return InvalidParameter;
    const QRect source = QRect(sx, sy, w, h).intersected(pixels->rect());
    if (source.isEmpty())
        return Ok;
    const QPainter::CompositionMode mode = m_painter.compositionMode();
    m_painter.setCompositionMode(QPainter::CompositionMode_Source);
    const QPoint at(x + source.x() - sx, y + source.y() - sy);
    ForEachClipRect(RECT{at.x(), at.y(), at.x() + source.width(), at.y() + source.height()},
                    [&] { m_painter.drawImage(at, *pixels, source); });
    m_painter.setCompositionMode(mode);
    return Ok;
}

void PainterGraphics::ExcludeClip(const RECT& rect) {
    if (!m_clip->active) {
        const QPaintDevice* device = m_painter.device();
        m_clip->region = QRegion(0, 0, device ? device->width() : 0, device ? device->height() : 0);
        m_clip->active = true;
    }
    m_clip->region -= QRegion(QtRect(rect));
}

void PainterGraphics::ResetClip() {
    m_clip->active = false;
    m_clip->region = QRegion();
    m_painter.setClipping(false);
}

// Recording graphics ------------------------------------------------------------------

Status RecordingGraphics::DrawImage(const Image* image, const RectF& dest, REAL srcx, REAL srcy,
                                    REAL srcwidth, REAL srcheight, Unit srcUnit) {
    Call c;
    c.kind = Kind::ImageRect;
    c.image = image, c.dest = dest, c.src = {srcx, srcy, srcwidth, srcheight}, c.unit = srcUnit;
    calls.push_back(c);
    return Ok;
}

Status RecordingGraphics::DrawImage(const Image* image, int x, int y, int srcx, int srcy,
                                    int srcwidth, int srcheight, Unit srcUnit) {
    Call c;
    c.kind = Kind::ImagePointRect;
    c.image = image;
    c.dest = {static_cast<REAL>(x), static_cast<REAL>(y), 0, 0};
    c.src = {static_cast<REAL>(srcx), static_cast<REAL>(srcy), static_cast<REAL>(srcwidth),
             static_cast<REAL>(srcheight)};
    c.unit = srcUnit;
    calls.push_back(c);
    return Ok;
}

Status RecordingGraphics::DrawImage(const Image* image, REAL x, REAL y) {
    Call c;
    c.kind = Kind::ImagePoint;
    c.image = image, c.dest = {x, y, 0, 0};
    calls.push_back(c);
    return Ok;
}

Status RecordingGraphics::DrawString(const CString& text, const Font& font, const RectF& layout,
                                     const StringFormat& format, const SolidBrush& brush) {
    Call c;
    c.kind = Kind::String;
    c.text = text, c.dest = layout;
    c.fontFamily = font.GetFamily(), c.fontSize = font.GetSize(), c.fontStyle = font.GetStyle();
    c.fontUnit = font.GetUnit();
    c.formatFlags = format.GetFormatFlags(), c.alignment = format.GetAlignment();
    c.lineAlignment = format.GetLineAlignment();
    c.color = brush.GetColor();
    calls.push_back(c);
    return Ok;
}

Status RecordingGraphics::DrawIcon(HICON icon, int x, int y, int cx, int cy) {
    Call c;
    c.kind = Kind::Icon;
    c.icon = icon;
    c.dest = {static_cast<REAL>(x), static_cast<REAL>(y), static_cast<REAL>(cx),
              static_cast<REAL>(cy)};
    calls.push_back(c);
    return Ok;
}

Status RecordingGraphics::Blit(int x, int y, int w, int h, const Image& src, int sx, int sy) {
    Call c;
    c.kind = Kind::Blit;
    c.image = &src;
    c.dest = {static_cast<REAL>(x), static_cast<REAL>(y), static_cast<REAL>(w),
              static_cast<REAL>(h)};
    c.src = {static_cast<REAL>(sx), static_cast<REAL>(sy), static_cast<REAL>(w),
             static_cast<REAL>(h)};
    calls.push_back(c);
    return Ok;
}

void RecordingGraphics::ExcludeClip(const RECT& rect) {
    Call c;
    c.kind = Kind::ExcludeClip;
    c.rect = rect;
    calls.push_back(c);
}

void RecordingGraphics::ResetClip() {
    Call c;
    c.kind = Kind::ResetClip;
    calls.push_back(c);
}

std::vector<RecordingGraphics::Call> RecordingGraphics::Of(Kind kind) const {
    std::vector<Call> out;
    for (const Call& c : calls)
        if (c.kind == kind)
            out.push_back(c);
    return out;
}

}  // namespace Drawing

// Paint targets -----------------------------------------------------------------------

namespace {

struct PaintTarget {
    Drawing::Graphics* graphics;
    CRect clipBox;
};

std::map<const CWnd*, std::vector<PaintTarget>>& PaintTargets() {
    static std::map<const CWnd*, std::vector<PaintTarget>> targets;
    return targets;
}

// Asks for a repaint of the window's non-client area: the window minus its client host.
void ScheduleNonClientRepaint(CWnd* pWnd) {
    QWidget* w = pWnd ? pWnd->GetSafeHwnd() : nullptr;
    if (!w)
        return;
    QWidget* host = AfxChildHost(w);
    QRegion band(w->rect());
    if (host && host != w)
        band -= QRegion(host->geometry());
    w->update(band);
}

}  // namespace

CPaintTargetScope::CPaintTargetScope(const CWnd* pWnd, Drawing::Graphics& graphics,
                                     const RECT& clipBox)
    : m_pWnd(pWnd) {
    PaintTargets()[pWnd].push_back(PaintTarget{&graphics, CRect(clipBox)});
}

CPaintTargetScope::~CPaintTargetScope() {
    auto it = PaintTargets().find(m_pWnd);
    if (it == PaintTargets().end())
        return;
    it->second.pop_back();
    if (it->second.empty())
        PaintTargets().erase(it);
}

CImagePaintScope::CImagePaintScope(const CWnd* pWnd, QImage& target, const RECT& clipBox)
    : m_painter(std::make_unique<QPainter>(&target)),
      m_graphics(std::make_unique<Drawing::PainterGraphics>(*m_painter)),
      m_scope(std::make_unique<CPaintTargetScope>(pWnd, *m_graphics, clipBox)) {}

CImagePaintScope::~CImagePaintScope() {
    m_scope.reset();
    m_graphics.reset();
    m_painter->end();
}

// Device contexts ---------------------------------------------------------------------

CDC::CDC() : m_pGraphics(&m_null) {}

CDC::~CDC() {
    // A window context leaves its target as it found it.
    if (!m_excluded.empty())
        m_pGraphics->ResetClip();
    m_pMemGraphics.reset();
    if (m_pPainter)
        m_pPainter->end();
}

void CDC::SetGraphics(Drawing::Graphics* graphics, const RECT& clipBox) {
    m_pGraphics = graphics ? graphics : &m_null;
    m_rcClipBox = clipBox;
}

int CDC::ExcludeClipRect(const RECT* lpRect) {
    if (!lpRect)
        return 0;
    m_excluded.emplace_back(*lpRect);
    m_pGraphics->ExcludeClip(*lpRect);
    return COMPLEXREGION;
}

int CDC::SelectClipRgn(std::nullptr_t) {
    m_excluded.clear();
    m_pGraphics->ResetClip();
    return SIMPLEREGION;
}

int CDC::GetClipBox(RECT* lpRect) const {
    QRegion area(QtRect(m_rcClipBox));
    for (const CRect& r : m_excluded)
        area -= QRegion(QtRect(r));
    const QRect box = area.boundingRect();
    *lpRect =
        box.isEmpty() ? CRect() : CRect(box.left(), box.top(), box.right() + 1, box.bottom() + 1);
    return box.isEmpty() ? NULLREGION : (area.rectCount() > 1 ? COMPLEXREGION : SIMPLEREGION);
}

BOOL CDC::CreateCompatibleDC(CDC* /*pDC*/) {
    // A fresh memory context holds a one-pixel stock bitmap, as on the platform.
    m_pStockBitmap = std::make_unique<CBitmap>();
    m_pStockBitmap->CreateCompatibleBitmap(nullptr, 1, 1);
    SelectObject(m_pStockBitmap.get());
    return TRUE;
}

CBitmap* CDC::SelectObject(CBitmap* pBitmap) {
    CBitmap* previous = m_pBitmap;
    m_pMemGraphics.reset();
    if (m_pPainter)
        m_pPainter->end();
    m_pPainter.reset();
    m_pBitmap = pBitmap;
    m_excluded.clear();
    if (pBitmap && pBitmap->Pixels()) {
        m_pPainter = std::make_unique<QPainter>(pBitmap->Pixels());
        m_pMemGraphics = std::make_unique<Drawing::PainterGraphics>(*m_pPainter);
        SetGraphics(m_pMemGraphics.get(), CRect());
    } else {
        SetGraphics(nullptr, CRect());
    }
    return previous;
}

BOOL CDC::BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc,
                 DWORD dwRop) {
    if (!pSrcDC || !pSrcDC->m_pBitmap || dwRop != SRCCOPY)
        return FALSE;
    // The source's raster painter writes straight into its pixels: nothing to flush.
    const Drawing::Status s =
        m_pGraphics->Blit(x, y, nWidth, nHeight, pSrcDC->m_pBitmap->GetImage(), xSrc, ySrc);
    return s == Drawing::Ok ? TRUE : FALSE;
}

CBitmap::CBitmap() = default;
CBitmap::~CBitmap() = default;

BOOL CBitmap::CreateCompatibleBitmap(CDC* /*pDC*/, int nWidth, int nHeight) {
    if (nWidth <= 0 || nHeight <= 0)
        return FALSE;
    QImage pixels(nWidth, nHeight, QImage::Format_ARGB32_Premultiplied);
    if (pixels.isNull())
        return FALSE;
    m_image = std::make_unique<Drawing::Image>(pixels, Drawing::Image::KeepFormat{});
    return TRUE;
}

QImage* CBitmap::Pixels() {
    return m_image ? const_cast<QImage*>(m_image->Native()) : nullptr;
}

CWindowDC::CWindowDC(CWnd* pWnd) {
    auto it = PaintTargets().find(pWnd);
    if (it != PaintTargets().end() && !it->second.empty()) {
        SetGraphics(it->second.back().graphics, it->second.back().clipBox);
        return;
    }
    ScheduleNonClientRepaint(pWnd);
}
