/*
 * Builds two bars for the bottom of a browser's area: a list of downloads with progress and action
 * buttons, and a one-line notice that can be closed. SetRow creates or refreshes a row and
 * RemoveRow drops it; both then call Place, since the row map decides through Wanted whether the
 * bar is needed. Clicks in a row travel to the Owner as row id and action. The public objects hold
 * their widgets through QPointer because the area may destroy them first, so each use checks for
 * null.
 */
#include "platform/DownloadBar.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <map>

#include "platform/BandWidget.h"
#include "platform/QtString.h"

using namespace band;

namespace {

constexpr int kNameWidth = 320;  // longer names are elided in the middle
constexpr int kProgressWidth = 160;

// The button has no parent yet; the row's layout adopts it when it is added.
QPushButton* ActionButton(const char* objectName, const QString& text) {
    auto* button = new QPushButton(text);
    button->setObjectName(QLatin1String(objectName));
    button->setStyleSheet(QLatin1String(kButtonStyle));
    button->setCursor(Qt::PointingHandCursor);
    // An explicit hide outlasts the showing of the parent, so the button stays away until
    // RowWidget::Show turns it on.
    button->hide();
    return button;
}

class RowWidget : public QWidget {
public:
    // The click handlers keep the raw owner pointer, so the owner has to stay valid for as long as
    // the row can be clicked.
    RowWidget(unsigned id, CDownloadBar::Owner* owner, QWidget* parent)
        : QWidget(parent),
          m_name(new QLabel),
          m_progress(new QProgressBar),
          m_status(new QLabel),
          m_retry(ActionButton(CDownloadBar::kRetryName,
                               QCoreApplication::translate("DownloadBar", "Retry"))),
          m_cancel(ActionButton(CDownloadBar::kCancelName,
                                QCoreApplication::translate("DownloadBar", "Cancel"))),
          m_showInFolder(
              ActionButton(CDownloadBar::kShowInFolderName,
                           QCoreApplication::translate("DownloadBar", "Show in folder"))),
          m_dismiss(new GlyphButton(
              Glyph::Close, CDownloadBar::kDismissName,
              QCoreApplication::translate("DownloadBar", "Remove from the bar"), this)) {
        setObjectName(QLatin1String(CDownloadBar::kRowName) + QString::number(id));
        m_name->setObjectName(QLatin1String(CDownloadBar::kNameName));
        m_name->setTextFormat(Qt::PlainText);
        m_name->setStyleSheet(QLatin1String(kLabelStyle));
        m_status->setObjectName(QLatin1String(CDownloadBar::kStatusName));
        m_status->setTextFormat(Qt::PlainText);
        m_status->setStyleSheet(QStringLiteral("color: #aeb4bd;"));
        m_progress->setObjectName(QLatin1String(CDownloadBar::kProgressName));
        m_progress->setFixedSize(kProgressWidth, 8);
        m_progress->setTextVisible(false);
        m_progress->setAccessibleName(
            QCoreApplication::translate("DownloadBar", "Download progress"));
        m_progress->setStyleSheet(QStringLiteral(
            "QProgressBar { background: rgba(0, 0, 0, 70); border: 1px solid rgba(255, 255, "
            "255, 40); border-radius: 3px; } QProgressBar::chunk { background: #4a78c2; "
            "border-radius: 2px; }"));
        m_dismiss->hide();

        // This layout is installed on the row, so adding the labels, the progress bar and the text
        // buttons makes the row their parent and owner.
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(8);
        layout->addWidget(m_name);
        layout->addWidget(m_progress);
        layout->addWidget(m_status);
        // Takes up the spare width, which keeps the buttons at the right edge whatever the length
        // of the name and status.
        layout->addStretch(1);
        layout->addWidget(m_retry);
        layout->addWidget(m_cancel);
        layout->addWidget(m_showInFolder);
        layout->addWidget(m_dismiss);

        const std::pair<QAbstractButton*, CDownloadBar::Action> actions[] = {
            {m_retry, CDownloadBar::kRetry},
            {m_cancel, CDownloadBar::kCancel},
            {m_showInFolder, CDownloadBar::kShowInFolder},
            {m_dismiss, CDownloadBar::kDismiss}};
        // The row is the context object, so the connections end with it. The action is captured
        // through an initialiser because a structured binding cannot be captured by plain name
        // before C++20.
        for (auto [button, action] : actions)
            connect(button, &QAbstractButton::clicked, this,
                    [owner, id, action = action] { owner->OnDownloadAction(id, action); });
    }

    // Sets the texts and the visibility of each optional control anew, so a change of state needs
    // just another call with the complete row.
    void Show(const CDownloadBar::Row& row) {
        const QString name = ToQString(row.strName);
        // Measured in pixels with the label's font. The full name stays available as the tooltip
        // and to screen readers.
        m_name->setText(m_name->fontMetrics().elidedText(name, Qt::ElideMiddle, kNameWidth));
        m_name->setToolTip(name);
        m_name->setAccessibleName(name);
        m_status->setText(ToQString(row.strStatus));
        m_progress->setVisible(row.nPercent != CDownloadBar::kNoProgress);
        if (row.nPercent == CDownloadBar::kBusy) {
            // An empty range makes QProgressBar show its busy animation; the branch below restores
            // 0 to 100 once a percentage is known.
            m_progress->setRange(0, 0);
        } else if (row.nPercent >= 0) {
            m_progress->setRange(0, 100);
            // QProgressBar ignores a value outside its range, so 104 is drawn as 100 instead of
            // leaving the previous figure in place.
            m_progress->setValue(std::min(row.nPercent, 100));
        }
        // nActions is a set of bits: kRetry | kDismiss shows those two buttons and hides the other
        // two.
        m_retry->setVisible(row.nActions & CDownloadBar::kRetry);
        m_cancel->setVisible(row.nActions & CDownloadBar::kCancel);
        m_showInFolder->setVisible(row.nActions & CDownloadBar::kShowInFolder);
        m_dismiss->setVisible(row.nActions & CDownloadBar::kDismiss);
    }

private:
    QLabel* m_name;
    QProgressBar* m_progress;
    QLabel* m_status;
    QPushButton* m_retry;
    QPushButton* m_cancel;
    QPushButton* m_showInFolder;
    GlyphButton* m_dismiss;
};

class DownloadBarWidget : public BottomBar {
public:
    DownloadBarWidget(QWidget* area, BarBand band) : BottomBar(area, std::move(band)) {
        setObjectName(QLatin1String(CDownloadBar::kBarName));
        setAccessibleName(QCoreApplication::translate("DownloadBar", "Downloads"));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(10, 6, 8, 6);
        layout->setSpacing(2);
    }
    // Keyed by download id. An entry turns null if its widget is destroyed by other means, and
    // SetRow then builds a new one.
    std::map<unsigned, QPointer<RowWidget>> rows;

protected:
    // Counts map entries, not child widgets: a removed row awaiting deletion no longer keeps the
    // bar up.
    bool Wanted() const override { return !rows.empty(); }
};

}  // namespace

struct CDownloadBar::Impl {
    Owner* owner = nullptr;
    QPointer<DownloadBarWidget> widget;  // goes with its area
};

CDownloadBar::CDownloadBar(HWND hWnd, Owner* pOwner, BarBand band)
    : m_impl(std::make_unique<Impl>()) {
    m_impl->owner = pOwner;
    // Without an area the widget stays null and the calls below do nothing. The bar is not placed
    // here, as it has no rows until the first SetRow.
    if (QWidget* area = AreaOf(hWnd))
        m_impl->widget = new DownloadBarWidget(area, std::move(band));
}

CDownloadBar::~CDownloadBar() {
    // The pointer is null if the area has already destroyed the bar, and deleting null does
    // nothing.
    delete m_impl->widget.data();
}

void CDownloadBar::SetRow(unsigned nID, const Row& row) {
    DownloadBarWidget* bar = m_impl->widget;
    if (!bar)
        return;
    // The lookup inserts a null entry for an unknown id, and that null is what marks the row as
    // still to be made.
    QPointer<RowWidget>& widget = bar->rows[nID];
    const bool added = !widget;
    if (added) {
        widget = new RowWidget(nID, m_impl->owner, bar);
        bar->layout()->addWidget(widget);
        // A child added to a parent that is already visible stays hidden until it is shown
        // explicitly.
        widget->show();
    }
    // Filled before Place, so the bar is placed with the row's current texts and buttons.
    widget->Show(row);
    bar->Place();
}

void CDownloadBar::RemoveRow(unsigned nID) {
    DownloadBarWidget* bar = m_impl->widget;
    if (!bar)
        return;
    auto it = bar->rows.find(nID);
    if (it == bar->rows.end())
        return;
    // Possibly from inside the row's own button: it goes once that returns.
    if (RowWidget* row = it->second) {
        // A layout gives a hidden widget no space, so the row stops counting at once although it
        // exists until the event loop deletes it.
        row->hide();
        row->deleteLater();
    }
    // Erased without waiting for the deletion, so a SetRow with the same id in between starts a
    // fresh row.
    bar->rows.erase(it);
    bar->Place();
}

int CDownloadBar::GetRowCount() const {
    return m_impl->widget ? static_cast<int>(m_impl->widget->rows.size()) : 0;
}

// Also FALSE while the area or a window above it is hidden, even if there are rows.
BOOL CDownloadBar::IsVisible() const {
    return m_impl->widget && m_impl->widget->isVisible() ? TRUE : FALSE;
}

// Notices ------------------------------------------------------------------------------

namespace {

class NoticeBarWidget : public BottomBar {
public:
    NoticeBarWidget(QWidget* area, const QString& text, BarBand band)
        : BottomBar(area, std::move(band)), m_text(new QLabel(text)) {
        setObjectName(QLatin1String(CNoticeBar::kBarName));
        setAccessibleName(text);
        m_text->setObjectName(QLatin1String(CNoticeBar::kTextName));
        m_text->setTextFormat(Qt::PlainText);
        m_text->setStyleSheet(QLatin1String(kLabelStyle));
        auto* close = new GlyphButton(Glyph::Close, CNoticeBar::kCloseName,
                                      QCoreApplication::translate("DownloadBar", "Close"), this);
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(10, 6, 8, 6);
        layout->addWidget(m_text, 1);
        layout->addWidget(close);
        connect(close, &QAbstractButton::clicked, this, [this] {
            // Set before Place, because Wanted reads it. The widget is kept, so GetText still
            // returns the text of a closed notice.
            m_closed = true;
            Place();
        });
    }
    QString text() const { return m_text->text(); }

protected:
    bool Wanted() const override { return !m_closed; }

private:
    QLabel* m_text;
    bool m_closed = false;
};

}  // namespace

struct CNoticeBar::Impl {
    QPointer<NoticeBarWidget> widget;
};

CNoticeBar::CNoticeBar(HWND hWnd, const CString& strText, BarBand band)
    : m_impl(std::make_unique<Impl>()) {
    if (QWidget* area = AreaOf(hWnd)) {
        m_impl->widget = new NoticeBarWidget(area, ToQString(strText), std::move(band));
        // A notice is wanted from the start, so it is placed right away, unlike the download bar.
        m_impl->widget->Place();
    }
}

CNoticeBar::~CNoticeBar() {
    delete m_impl->widget.data();
}

BOOL CNoticeBar::IsVisible() const {
    return m_impl->widget && m_impl->widget->isVisible() ? TRUE : FALSE;
}

// Empty when there was no area to begin with or the area has since taken the widget with it.
CString CNoticeBar::GetText() const {
    return m_impl->widget ? ToU16String(m_impl->widget->text()) : CString();
}
