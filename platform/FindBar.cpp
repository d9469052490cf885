#include "platform/FindBar.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include "platform/BandWidget.h"
#include "platform/QtString.h"

namespace {

constexpr int kBarWidth = 380;
constexpr int kBarHeight = 38;
constexpr int kRightMargin = 18;  // from the area's right edge
constexpr qreal kCornerRadius = 6;

using namespace band;

class FindBarWidget : public BandWidget {
public:
    FindBarWidget(QWidget* area, CFindBar::Owner* owner, BarBand band)
        : BandWidget(area, std::move(band)), m_owner(owner) {
        setObjectName(QLatin1String(CFindBar::kBarName));
        setAccessibleName(QCoreApplication::translate("FindBar", "Find in page"));
        setFixedSize(kBarWidth, kBarHeight);

        m_field = new QLineEdit(this);
        m_field->setObjectName(QLatin1String(CFindBar::kFieldName));
        m_field->setAccessibleName(QCoreApplication::translate("FindBar", "Find in page"));
        m_field->setPlaceholderText(QCoreApplication::translate("FindBar", "Find in page"));
        m_field->setStyleSheet(QStringLiteral(
            "QLineEdit { background: rgba(0, 0, 0, 60); color: #eceff3; border: 1px solid "
            "rgba(255, 255, 255, 45); border-radius: 4px; padding: 2px 6px; "
            "selection-background-color: #4a78c2; selection-color: #ffffff; }"
            "QLineEdit:focus { border-color: rgba(255, 255, 255, 110); }"));
        QPalette palette = m_field->palette();
        palette.setColor(QPalette::PlaceholderText, kDimText);
        m_field->setPalette(palette);
        m_field->installEventFilter(this);

        m_count = new QLabel(this);
        m_count->setObjectName(QLatin1String(CFindBar::kCountName));
        m_count->setAccessibleName(QCoreApplication::translate("FindBar", "Matches"));
        m_count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_count->setMinimumWidth(
            m_count->fontMetrics().horizontalAdvance(QStringLiteral("000/000")));
        m_count->setStyleSheet(QStringLiteral("color: #aeb4bd;"));

        auto* previous =
            new GlyphButton(Glyph::Up, CFindBar::kPreviousName,
                            QCoreApplication::translate("FindBar", "Previous match"), this);
        auto* next = new GlyphButton(Glyph::Down, CFindBar::kNextName,
                                     QCoreApplication::translate("FindBar", "Next match"), this);
        auto* close =
            new GlyphButton(Glyph::Close, CFindBar::kCloseName,
                            QCoreApplication::translate("FindBar", "Close find bar"), this);

        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(10, 6, 6, 6);
        layout->setSpacing(4);
        layout->addWidget(m_field, 1);
        layout->addWidget(m_count);
        layout->addSpacing(4);
        layout->addWidget(previous);
        layout->addWidget(next);
        layout->addWidget(close);

        connect(m_field, &QLineEdit::textEdited, this, [this](const QString& text) {
            if (text.isEmpty())
                m_count->clear();
            m_owner->OnFindText(ToU16String(text), true, false);
        });
        connect(previous, &QAbstractButton::clicked, this, [this] { Step(false); });
        connect(next, &QAbstractButton::clicked, this, [this] { Step(true); });
        connect(close, &QAbstractButton::clicked, this, [this] { Close(); });

        area->installEventFilter(this);
        hide();
    }

    void Open() {
        Place();
        show();
        raise();
        m_field->setFocus(Qt::ShortcutFocusReason);
        m_field->selectAll();
    }
    QString text() const { return m_field->text(); }
    void SetMatches(int active, int count) {
        if (m_field->text().isEmpty())
            m_count->clear();
        else
            m_count->setText(QStringLiteral("%1/%2").arg(active).arg(count));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parent() && event->type() == QEvent::Resize) {
            Place();
        } else if (watched == m_field && event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            switch (key->key()) {
                case Qt::Key_Return:
                case Qt::Key_Enter:
                    Step(!(key->modifiers() & Qt::ShiftModifier));
                    return true;
                case Qt::Key_Escape:
                    Close();
                    return true;
                default:
                    break;
            }
        }
        return QWidget::eventFilter(watched, event);
    }

    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Square at the top, where it meets the caption; rounded below.
        const QRectF r = QRectF(rect()).adjusted(0.5, -kCornerRadius, -0.5, -0.5);
        QPainterPath shape;
        shape.addRoundedRect(r, kCornerRadius, kCornerRadius);
        p.setClipPath(shape);
        PaintBand(p, QRectF(rect()));
        p.setClipping(false);
        p.setPen(QPen(kOutline, 1));
        p.setBrush(Qt::NoBrush);
        p.drawPath(shape);
    }

private:
    void Place() {
        auto* area = parentWidget();
        move(std::max(0, area->width() - width() - kRightMargin), 0);
    }
    void Step(bool forward) {
        if (!m_field->text().isEmpty())
            m_owner->OnFindText(ToU16String(m_field->text()), forward, true);
    }
    void Close() {
        hide();
        m_owner->OnFindBarClosed();
    }

    CFindBar::Owner* m_owner;
    QLineEdit* m_field;
    QLabel* m_count;
};

}  // namespace

struct CFindBar::Impl {
    QPointer<FindBarWidget> widget;  // goes with its area
};

CFindBar::CFindBar(HWND hWnd, Owner* pOwner, BarBand band) : m_impl(std::make_unique<Impl>()) {
    if (QWidget* area = AreaOf(hWnd))
        m_impl->widget = new FindBarWidget(area, pOwner, std::move(band));
}

CFindBar::~CFindBar() {
    delete m_impl->widget.data();
}

void CFindBar::Show() {
    if (m_impl->widget)
        m_impl->widget->Open();
}

void CFindBar::Hide() {
    if (m_impl->widget)
        m_impl->widget->hide();
}

BOOL CFindBar::IsVisible() const {
    return m_impl->widget && m_impl->widget->isVisible() ? TRUE : FALSE;
}

CString CFindBar::GetText() const {
    return m_impl->widget ? ToU16String(m_impl->widget->text()) : CString();
}

void CFindBar::SetMatches(int nActive, int nCount) {
    if (m_impl->widget)
        m_impl->widget->SetMatches(nActive, nCount);
}
