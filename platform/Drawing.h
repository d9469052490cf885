// Drawing: images loaded from files, a graphics interface with the calls the skinned
// frame and its buttons make (over QPainter, or recorded for tests), and the device
// contexts behind a window's painting: the window context, off-screen bitmaps and the
// blit.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/Types.h"

class QImage;
class QIcon;
class QRect;
class QSize;
class QPainter;
class CWnd;

// An icon handle (the platform keeps the icon).
using HICON = const QIcon*;

namespace Drawing {

// The largest side, in device pixels, of a surface the painter draws on: a window's
// backing store of 16384 x 16384 pixels (1 GiB) is the last its 32-bit pixel offsets
// address, so larger windows are left unpainted.
constexpr int kMaxSurfaceSide = 16384;

using REAL = float;
using ARGB = uint32_t;

enum Status {
    Ok = 0,
    GenericError = 1,
    InvalidParameter = 2,
    OutOfMemory = 3,
    ObjectBusy = 4,
    FileNotFound = 10,
    ValueOutOfRange = 11,
};

enum Unit { UnitWorld = 0, UnitDisplay = 1, UnitPixel = 2, UnitPoint = 3 };

enum FontStyle { FontStyleRegular = 0, FontStyleBold = 1, FontStyleItalic = 2 };

enum StringFormatFlags {
    StringFormatFlagsDirectionVertical = 0x0002,
    StringFormatFlagsNoWrap = 0x1000,
};

enum StringAlignment { StringAlignmentNear = 0, StringAlignmentCenter = 1, StringAlignmentFar = 2 };

struct RectF {
    REAL X = 0, Y = 0, Width = 0, Height = 0;
    bool operator==(const RectF&) const = default;
};

// A decoded image. A failed load is still an image: width and height read 0 and drawing
// it draws nothing. An image may be drawn for a device pixel ratio above 1 (name@2x.png
// art): its width, its height and every rectangle of it are then in the platform's pixels,
// each PixelRatio() of its own pixels a side.
class Image {
public:
    Image();
    // Decoded pixels, kept in the format that draws fastest.
    explicit Image(const QImage& pixels);
    // Pixels kept exactly as given (an off-screen bitmap's surface).
    struct KeepFormat {};
    Image(const QImage& pixels, KeepFormat);
    virtual ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    UINT GetWidth() const;
    UINT GetHeight() const;
    REAL PixelRatio() const { return m_ratio; }
    // Status of the last operation (the load, for an image fresh from a file).
    Status GetLastStatus() const { return m_status; }
    void SetLastStatus(Status s) const { m_status = s; }

    // The pixels, null after a failed load (platform use).
    const QImage* Native() const { return m_native.get(); }

    // Images alive in the process (tests check disposal).
    static int LiveCount();

    // The source rectangle (in pixels) stretched to a size in pixels, nearest pixel, with
    // the image's pixel ratio. The last few are kept: a frame stretches the same edges to
    // the same sizes on every paint (platform use).
    const QImage& Stretched(const QRect& source, const QSize& size) const;

protected:
    std::unique_ptr<QImage> m_native;
    mutable Status m_status = Ok;
    REAL m_ratio = 1;

private:
    struct StretchedCopies;
    mutable std::unique_ptr<StretchedCopies> m_stretched;
};

// An image read from a file (PNG, BMP and whatever else the toolkit decodes), drawn for
// that device pixel ratio.
class Bitmap : public Image {
public:
    explicit Bitmap(const CString& filename, REAL pixelRatio = 1);
    explicit Bitmap(const QImage& pixels) : Image(pixels) {}
};

// Every opening of an image file is reported here (tests count them).
using ImageFileObserver = void (*)(const CString& path);
void SetImageFileObserverForTesting(ImageFileObserver observer);

class FontFamily {
public:
    explicit FontFamily(const CString& name) : m_name(name) {}
    const CString& GetName() const { return m_name; }

private:
    CString m_name;
};

class Font {
public:
    Font(const FontFamily& family, REAL emSize, int style = FontStyleRegular, Unit unit = UnitPoint)
        : m_family(family.GetName()), m_size(emSize), m_style(style), m_unit(unit) {}
    const CString& GetFamily() const { return m_family; }
    REAL GetSize() const { return m_size; }
    int GetStyle() const { return m_style; }
    Unit GetUnit() const { return m_unit; }

private:
    CString m_family;
    REAL m_size;
    int m_style;
    Unit m_unit;
};

class StringFormat {
public:
    explicit StringFormat(int formatFlags = 0, WORD language = 0) : m_flags(formatFlags) {
        (void)language;
    }
    void SetFormatFlags(int flags) { m_flags = flags; }
    void SetAlignment(StringAlignment a) { m_alignment = a; }
    void SetLineAlignment(StringAlignment a) { m_lineAlignment = a; }
    int GetFormatFlags() const { return m_flags; }
    StringAlignment GetAlignment() const { return m_alignment; }
    StringAlignment GetLineAlignment() const { return m_lineAlignment; }

private:
    int m_flags;
    StringAlignment m_alignment = StringAlignmentNear;
    StringAlignment m_lineAlignment = StringAlignmentNear;
};

class SolidBrush {
public:
    explicit SolidBrush(ARGB color) : m_color(color) {}
    void SetColor(ARGB color) { m_color = color; }
    ARGB GetColor() const { return m_color; }

private:
    ARGB m_color;
};

// Where drawing goes. Coordinates are pixels of the target. Draw calls report failure
// in their status; a failed call draws nothing. A source rectangle that does not lie
// wholly inside its image is refused (InvalidParameter): nothing is read outside an
// image.
class Graphics {
public:
    virtual ~Graphics() = default;

    // Source rectangle of the image stretched onto the destination.
    virtual Status DrawImage(const Image* image, const RectF& dest, REAL srcx, REAL srcy,
                             REAL srcwidth, REAL srcheight, Unit srcUnit) = 0;
    // Source rectangle drawn unscaled with its top-left corner at (x, y).
    virtual Status DrawImage(const Image* image, int x, int y, int srcx, int srcy, int srcwidth,
                             int srcheight, Unit srcUnit) = 0;
    // The whole image unscaled at (x, y).
    virtual Status DrawImage(const Image* image, REAL x, REAL y) = 0;
    // A layout rectangle of zero width and height means: from its origin, no clipping,
    // no wrapping.
    virtual Status DrawString(const CString& text, const Font& font, const RectF& layout,
                              const StringFormat& format, const SolidBrush& brush) = 0;
    // An icon at (x, y) in cx x cy pixels.
    virtual Status DrawIcon(HICON icon, int x, int y, int cx, int cy) = 0;
    // Pixels of src (sx, sy, w, h) copied 1:1 to (x, y).
    virtual Status Blit(int x, int y, int w, int h, const Image& src, int sx, int sy) = 0;

    // Clipping of the target (set through its device context).
    virtual void ExcludeClip(const RECT& rect) = 0;
    virtual void ResetClip() = 0;
};

// Graphics over a live painter (a widget's paint event, an image).
class PainterGraphics : public Graphics {
public:
    // The painter's device size bounds the clipping.
    explicit PainterGraphics(QPainter& painter);
    ~PainterGraphics() override;

    Status DrawImage(const Image* image, const RectF& dest, REAL srcx, REAL srcy, REAL srcwidth,
                     REAL srcheight, Unit srcUnit) override;
    Status DrawImage(const Image* image, int x, int y, int srcx, int srcy, int srcwidth,
                     int srcheight, Unit srcUnit) override;
    Status DrawImage(const Image* image, REAL x, REAL y) override;
    Status DrawString(const CString& text, const Font& font, const RectF& layout,
                      const StringFormat& format, const SolidBrush& brush) override;
    Status DrawIcon(HICON icon, int x, int y, int cx, int cy) override;
    Status Blit(int x, int y, int w, int h, const Image& src, int sx, int sy) override;
    void ExcludeClip(const RECT& rect) override;
    void ResetClip() override;

private:
    struct Clip;
    template <typename Fn>
    void ForEachClipRect(const RECT& bounds, Fn&& draw);
    QPainter& m_painter;
    std::unique_ptr<Clip> m_clip;
};

// Draws nothing (a window context with nowhere to draw).
class NullGraphics : public Graphics {
public:
    Status DrawImage(const Image*, const RectF&, REAL, REAL, REAL, REAL, Unit) override {
        return ObjectBusy;
    }
    Status DrawImage(const Image*, int, int, int, int, int, int, Unit) override {
        return ObjectBusy;
    }
    Status DrawImage(const Image*, REAL, REAL) override { return ObjectBusy; }
    Status DrawString(const CString&, const Font&, const RectF&, const StringFormat&,
                      const SolidBrush&) override {
        return ObjectBusy;
    }
    Status DrawIcon(HICON, int, int, int, int) override { return ObjectBusy; }
    Status Blit(int, int, int, int, const Image&, int, int) override { return ObjectBusy; }
    void ExcludeClip(const RECT&) override {}
    void ResetClip() override {}
};

// Records every call, in order, for tests.
class RecordingGraphics : public Graphics {
public:
    enum class Kind {
        ImageRect,
        ImagePointRect,
        ImagePoint,
        String,
        Icon,
        Blit,
        ExcludeClip,
        ResetClip
    };
    struct Call {
        Kind kind = Kind::ImageRect;
        const Image* image = nullptr;
        RectF dest;  // destination; for points: X, Y
        RectF src;   // source rectangle
        Unit unit = UnitPixel;
        CString text;
        CString fontFamily;
        REAL fontSize = 0;
        int fontStyle = 0;
        Unit fontUnit = UnitPixel;
        int formatFlags = 0;
        StringAlignment alignment = StringAlignmentNear;
        StringAlignment lineAlignment = StringAlignmentNear;
        ARGB color = 0;
        HICON icon = nullptr;
        RECT rect{};  // ExcludeClip
    };
    std::vector<Call> calls;

    Status DrawImage(const Image* image, const RectF& dest, REAL srcx, REAL srcy, REAL srcwidth,
                     REAL srcheight, Unit srcUnit) override;
    Status DrawImage(const Image* image, int x, int y, int srcx, int srcy, int srcwidth,
                     int srcheight, Unit srcUnit) override;
    Status DrawImage(const Image* image, REAL x, REAL y) override;
    Status DrawString(const CString& text, const Font& font, const RectF& layout,
                      const StringFormat& format, const SolidBrush& brush) override;
    Status DrawIcon(HICON icon, int x, int y, int cx, int cy) override;
    Status Blit(int x, int y, int w, int h, const Image& src, int sx, int sy) override;
    void ExcludeClip(const RECT& rect) override;
    void ResetClip() override;

    std::vector<Call> Of(Kind kind) const;
};

// Font names the system asks for that may not be installed are mapped to installed
// CJK-capable sans fonts (done once, on first use of a font).
void InstallFontSubstitutions();

}  // namespace Drawing

// Device contexts ---------------------------------------------------------------------

class CBitmap;

constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;
constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;

class CDC {
public:
    CDC();
    virtual ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    // The graphics that draws into this context; never null (a context with no target
    // draws nothing).
    Drawing::Graphics& GetGraphics() { return *m_pGraphics; }

    int ExcludeClipRect(const RECT* lpRect);
    // Only "no region": removes the clipping.
    int SelectClipRgn(std::nullptr_t);
    // The bounding box of the area being painted; empty when the context has no bounds.
    int GetClipBox(RECT* lpRect) const;
    int SetBkMode(int nBkMode) { return std::exchange(m_nBkMode, nBkMode); }

    // A memory context that draws into the bitmap selected into it.
    BOOL CreateCompatibleDC(CDC* pDC);
    CBitmap* SelectObject(CBitmap* pBitmap);
    BOOL BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc,
                DWORD dwRop);

protected:
    void SetGraphics(Drawing::Graphics* graphics, const RECT& clipBox);

private:
    Drawing::Graphics* m_pGraphics;
    Drawing::NullGraphics m_null;
    CRect m_rcClipBox;
    std::vector<CRect> m_excluded;
    int m_nBkMode = OPAQUE;
    CBitmap* m_pBitmap = nullptr;
    std::unique_ptr<CBitmap> m_pStockBitmap;
    std::unique_ptr<QPainter> m_pPainter;
    std::unique_ptr<Drawing::PainterGraphics> m_pMemGraphics;
};

// An off-screen bitmap (32-bit, premultiplied alpha). Its pixels are not cleared.
class CBitmap {
public:
    CBitmap();
    ~CBitmap();
    CBitmap(const CBitmap&) = delete;
    CBitmap& operator=(const CBitmap&) = delete;
    BOOL CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight);
    const Drawing::Image& GetImage() const { return *m_image; }
    QImage* Pixels();

private:
    std::unique_ptr<Drawing::Image> m_image;
};

// The context of a whole window, in window coordinates. Inside the window's paint (or a
// paint scope opened by a test) it draws there; anywhere else it asks the platform to
// repaint the window's non-client area soon and draws nothing.
class CWindowDC : public CDC {
public:
    explicit CWindowDC(CWnd* pWnd);
};

// Makes `graphics` the target of CWindowDC(pWnd) while the scope lives; clipBox is what
// GetClipBox reports (empty: no bounds). Scopes nest.
class CPaintTargetScope {
public:
    CPaintTargetScope(const CWnd* pWnd, Drawing::Graphics& graphics, const RECT& clipBox = CRect());
    ~CPaintTargetScope();
    CPaintTargetScope(const CPaintTargetScope&) = delete;
    CPaintTargetScope& operator=(const CPaintTargetScope&) = delete;

private:
    const CWnd* m_pWnd;
};

// A paint scope that draws into an image (tests, benchmarks).
class CImagePaintScope {
public:
    CImagePaintScope(const CWnd* pWnd, QImage& target, const RECT& clipBox = CRect());
    ~CImagePaintScope();

private:
    std::unique_ptr<QPainter> m_painter;
    std::unique_ptr<Drawing::PainterGraphics> m_graphics;
    std::unique_ptr<CPaintTargetScope> m_scope;
};
