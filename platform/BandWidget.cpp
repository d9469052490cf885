#include "platform/BandWidget.h"

#include <QEvent>
#include <QLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include "platform/Drawing.h"
#include "platform/Wnd.h"

namespace band {

const char kButtonStyle[] =
    "QPushButton { color: #eceff3; background: rgba(255, 255, 255, 18); border: 1px solid "
    "rgba(255, 255, 255, 45); border-radius: 4px; padding: 2px 10px; }"
    "QPushButton:hover { background: rgba(255, 255, 255, 36); }"
    "QPushButton:pressed { background: rgba(255, 255, 255, 60); }"
    "QPushButton:focus { border-color: rgba(255, 255, 255, 110); }";
const char kLabelStyle[] = "color: #eceff3;";

QWidget* AreaOf(HWND hWnd) {
    if (!hWnd)
        return nullptr;
    return hWnd->isWindow() ? AfxChildHost(hWnd) : hWnd->parentWidget();
}

BandWidget::BandWidget(QWidget* area, BarBand band) : QWidget(area), m_band(std::move(band)) {}

const QImage& BandWidget::BandImage() {
    const Drawing::Image* image = m_band.image ? m_band.image(devicePixelRatioF()) : nullptr;
    const QImage* pixels = image ? image->Native() : nullptr;
    const CRect& cell = m_band.rcCell;
    if (!pixels || pixels->isNull() || cell.Width() <= 0 || cell.Height() <= 0) {
        m_source = nullptr;
        m_copy = QImage();
        return m_copy;
    }
    if (m_source != image) {
        const qreal ratio = pixels->devicePixelRatio();
        m_copy = pixels->copy(
            QRectF(cell.left * ratio, cell.top * ratio, cell.Width() * ratio, cell.Height() * ratio)
                .toRect());
        m_source = image;
    }
    return m_copy;
}

void BandWidget::PaintBand(QPainter& painter, const QRectF& rect) {
    if (const QImage& image = BandImage(); !image.isNull()) {
        painter.drawImage(rect, image);
        return;
    }
    QLinearGradient gradient(0, rect.top(), 0, rect.bottom());
    gradient.setColorAt(0, kPlainBandTop);
    gradient.setColorAt(1, kPlainBandBottom);
    painter.fillRect(rect, gradient);
}

// Bottom bars -------------------------------------------------------------------------

BottomBar::BottomBar(QWidget* area, BarBand band) : BandWidget(area, std::move(band)) {
    setProperty("bottomBar", true);
    area->installEventFilter(this);
    hide();
}

void BottomBar::Place() {
    PlaceAll(parentWidget());
}

void BottomBar::PlaceAll(QWidget* area) {
    int bottom = area->height();
    for (QObject* child : area->children()) {
        auto* bar = dynamic_cast<BottomBar*>(child);
        if (!bar || !bar->property("bottomBar").toBool())
            continue;
        if (!bar->Wanted()) {
            bar->hide();
            continue;
        }
        if (bar->layout())
            bar->layout()->activate();
        const int height = bar->sizeHint().height();
        bottom -= height;
        bar->setGeometry(0, bottom, area->width(), height);
        bar->raise();
        bar->show();
    }
}

BottomBar::~BottomBar() {
    // The bars above this one move down.
    if (QWidget* area = parentWidget())
        QTimer::singleShot(0, area, [area] { PlaceAll(area); });
}

bool BottomBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent()) {
        if (event->type() == QEvent::Resize) {
            Place();
        } else if (event->type() == QEvent::ChildAdded && !isHidden()) {
            // A window made in the area later (the browser's) would cover the bar.
            QTimer::singleShot(0, this, [this] { raise(); });
        }
    }
    return QWidget::eventFilter(watched, event);
}

void BottomBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    PaintBand(p, QRectF(rect()));
    p.setPen(QPen(kOutline, 1));
    p.drawLine(QPointF(0, 0.5), QPointF(width(), 0.5));
}

// Buttons -----------------------------------------------------------------------------

GlyphButton::GlyphButton(Glyph glyph, const char* objectName, const QString& name, QWidget* parent)
    : QAbstractButton(parent), m_glyph(glyph) {
    setObjectName(QLatin1String(objectName));
    setAccessibleName(name);
    setToolTip(name);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    setFixedSize(26, 26);
}

void GlyphButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (isDown() || underMouse()) {
        p.setPen(Qt::NoPen);
        p.setBrush(isDown() ? kPressed : kHover);
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 4, 4);
    }
    p.setPen(QPen(kGlyph, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QPointF c = QRectF(rect()).center();
    switch (m_glyph) {
        case Glyph::Up:
            p.drawPolyline(
                QPolygonF({c + QPointF(-5, 2.5), c + QPointF(0, -2.5), c + QPointF(5, 2.5)}));
            break;
        case Glyph::Down:
            p.drawPolyline(
                QPolygonF({c + QPointF(-5, -2.5), c + QPointF(0, 2.5), c + QPointF(5, -2.5)}));
            break;
        case Glyph::Close:
            p.drawLine(c + QPointF(-4.5, -4.5), c + QPointF(4.5, 4.5));
            p.drawLine(c + QPointF(-4.5, 4.5), c + QPointF(4.5, -4.5));
            break;
    }
}

}  // namespace band
