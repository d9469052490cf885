// What the bars of a browser's area share (platform use): their band, drawn for the pixel
// ratio of the screen they show on, the caption's colours, and the stack along the bottom
// of the area that the bottom bars keep.
#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QImage>
#include <QWidget>

#include "platform/BarBand.h"

namespace band {

// The caption's colours: its light glyphs, and a band like its own where the skin gives none.
inline const QColor kGlyph(236, 239, 243);
inline const QColor kDimText(174, 180, 189);
inline const QColor kPlainBandTop(43, 48, 56);
inline const QColor kPlainBandBottom(34, 38, 44);
inline const QColor kOutline(14, 16, 19);
inline const QColor kHover(255, 255, 255, 28);
inline const QColor kPressed(255, 255, 255, 52);

// The area a bar for hWnd lies over: the client area of its parent window when it is a
// child window, its own client area (the window itself, where it has none) when it is a
// top-level window.
QWidget* AreaOf(HWND hWnd);

// A widget painted with the band. The cell is copied once per image: a move to a screen of
// another ratio takes that ratio's image at the next paint.
class BandWidget : public QWidget {
public:
    BandWidget(QWidget* area, BarBand band);
    // The image and the cell copied from it for the ratio the widget is drawn at now (a
    // null image: the plain band). Tests read what is drawn.
    const QImage& BandImage();

protected:
    // Fills rect with the band, clipped to shape when one is given.
    void PaintBand(QPainter& painter, const QRectF& rect);

private:
    BarBand m_band;
    const void* m_source = nullptr;  // the image the copy was taken from
    QImage m_copy;
};

// A bar along the bottom of its area, the full width: bottom bars stack, the first made
// lowest, and each goes to the bottom again when those below it hide.
class BottomBar : public BandWidget {
public:
    BottomBar(QWidget* area, BarBand band);
    ~BottomBar() override;
    // Shows the bar at its place (hides it when it wants no room: height 0).
    void Place();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    // Places every bottom bar of the area.
    static void PlaceAll(QWidget* area);
    virtual bool Wanted() const = 0;
};

enum class Glyph { Up, Down, Close };

// A flat button that draws its glyph in the caption's glyph colour, lit while hovered or
// pressed. It takes no focus.
class GlyphButton : public QAbstractButton {
public:
    GlyphButton(Glyph glyph, const char* objectName, const QString& name, QWidget* parent);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Glyph m_glyph;
};

// The style of the bars' text buttons (QPushButton) and labels, in the caption's colours.
extern const char kButtonStyle[];
extern const char kLabelStyle[];

}  // namespace band
