#include "runtime/qt/DownloadBar.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineDownloadRequest>

namespace cefqt {
namespace {

constexpr int kNameWidth = 320;  // longer names are elided in the middle
constexpr int kProgressWidth = 160;

}  // namespace

// Rows -----------------------------------------------------------------------------------

DownloadRow::DownloadRow(QWebEngineDownloadRequest* request, const QString& shownName,
                         QWidget* parent)
    : QFrame(parent),
      m_request(request),
      m_folder(request->downloadDirectory()),
      m_name(new QLabel),
      m_progress(new QProgressBar),
      m_status(new QLabel),
      m_cancel(new QPushButton(QCoreApplication::translate("DownloadBar", "&Cancel"))),
      m_showInFolder(
          new QPushButton(QCoreApplication::translate("DownloadBar", "Show in &folder"))),
      m_dismiss(new QToolButton) {
    setObjectName(QLatin1String(kDownloadRowName));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    m_name->setTextFormat(Qt::PlainText);
    m_name->setText(m_name->fontMetrics().elidedText(shownName, Qt::ElideMiddle, kNameWidth));
    m_name->setToolTip(shownName);
    m_name->setAccessibleName(shownName);
    m_name->setProperty("fullName", shownName);
    m_progress->setFixedWidth(kProgressWidth);
    m_progress->setTextVisible(false);
    m_progress->setAccessibleName(QCoreApplication::translate("DownloadBar", "Download progress"));
    m_dismiss->setText(QStringLiteral("\u2715"));
    m_dismiss->setAccessibleName(QCoreApplication::translate("DownloadBar", "Remove from the bar"));
    m_dismiss->setAutoRaise(true);
    m_showInFolder->hide();
    m_dismiss->hide();

    layout->addWidget(m_name);
    layout->addWidget(m_progress);
    layout->addWidget(m_status);
    layout->addStretch(1);
    layout->addWidget(m_cancel);
    layout->addWidget(m_showInFolder);
    layout->addWidget(m_dismiss);

    connect(m_cancel, &QPushButton::clicked, this, [this] {
        if (m_request)
            m_request->cancel();
    });
    connect(m_showInFolder, &QPushButton::clicked, this, [this] {
        QDesktopServices::openUrl(QUrl::fromLocalFile(m_folder));
        deleteLater();
    });
    connect(m_dismiss, &QToolButton::clicked, this, &QObject::deleteLater);
    connect(request, &QWebEngineDownloadRequest::receivedBytesChanged, this, &DownloadRow::Update);
    connect(request, &QWebEngineDownloadRequest::totalBytesChanged, this, &DownloadRow::Update);
    connect(request, &QWebEngineDownloadRequest::stateChanged, this, &DownloadRow::Update);
    connect(request, &QObject::destroyed, this, &DownloadRow::Update);
    Update();
}

QString DownloadRow::name() const {
    return m_name->property("fullName").toString();
}

QString DownloadRow::status() const {
    return m_status->text();
}

int DownloadRow::percent() const {
    return m_progress->maximum() > 0 ? m_progress->value() : -1;
}

void DownloadRow::Update() {
    if (m_finished)
        return;
    if (!m_request) {  // the engine dropped it
        deleteLater();
        return;
    }
    switch (m_request->state()) {
        case QWebEngineDownloadRequest::DownloadRequested:
        case QWebEngineDownloadRequest::DownloadInProgress: {
            const qint64 received = m_request->receivedBytes();
            const qint64 total = m_request->totalBytes();
            if (total > 0) {
                const int percent = static_cast<int>(std::min<qint64>(received * 100 / total, 100));
                m_progress->setRange(0, 100);
                m_progress->setValue(percent);
                m_status->setText(QCoreApplication::translate("DownloadBar", "%1 %").arg(percent));
            } else {
                m_progress->setRange(0, 0);  // size unknown: busy
                m_status->setText(QLocale().formattedDataSize(received));
            }
            break;
        }
        case QWebEngineDownloadRequest::DownloadCompleted:
            m_status->setText(QCoreApplication::translate("DownloadBar", "Done"));
            m_showInFolder->show();
            Finish();
            break;
        case QWebEngineDownloadRequest::DownloadInterrupted:
            m_status->setText(QCoreApplication::translate("DownloadBar", "Failed: %1")
                                  .arg(m_request->interruptReasonString()));
            Finish();
            break;
        case QWebEngineDownloadRequest::DownloadCancelled:
            m_finished = true;
            deleteLater();
            break;
    }
}

void DownloadRow::Finish() {
    m_finished = true;
    m_progress->hide();
    m_cancel->hide();
    m_dismiss->show();
    QTimer::singleShot(kLingerMs, this, &QObject::deleteLater);
}

// The bar ------------------------------------------------------------------------------

DownloadBar::DownloadBar(QWidget* host) : QFrame(host) {
    setObjectName(QLatin1String(kDownloadBarName));
    setAccessibleName(QCoreApplication::translate("DownloadBar", "Downloads"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->setSpacing(2);
    host->installEventFilter(this);
    hide();
}

DownloadBar* DownloadBar::For(QWidget* host) {
    if (auto* bar = host->findChild<DownloadBar*>(QLatin1String(kDownloadBarName),
                                                  Qt::FindDirectChildrenOnly))
        return bar;
    return new DownloadBar(host);
}

void DownloadBar::Add(QWebEngineDownloadRequest* request, const QString& shownName) {
    layout()->addWidget(new DownloadRow(request, shownName, this));
    Place();
}

bool DownloadBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent() && event->type() == QEvent::Resize)
        Place();
    return false;
}

void DownloadBar::childEvent(QChildEvent* event) {
    QFrame::childEvent(event);
    // A row that went: the bar shrinks, or goes with the last one.
    if (event->type() == QEvent::ChildRemoved)
        QTimer::singleShot(0, this, &DownloadBar::Place);
}

void DownloadBar::Place() {
    auto* host = parentWidget();
    if (findChildren<DownloadRow*>(Qt::FindDirectChildrenOnly).isEmpty()) {
        hide();
        return;
    }
    layout()->activate();
    const int height = sizeHint().height();
    setGeometry(0, host->height() - height, host->width(), height);
    raise();
    show();
}

}  // namespace cefqt
