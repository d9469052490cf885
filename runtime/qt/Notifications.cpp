#include "runtime/qt/Notifications.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QWebEngineNotification>
#include <QWebEngineProfile>
#include <QWidget>
#include <map>
#include <memory>
#include <vector>

#include "runtime/NotificationSlots.h"
#include "runtime/qt/Browser.h"
#include "runtime/qt/Page.h"
#include "runtime/qt/RuntimeState.h"
#include "runtime/qt/View.h"

namespace {

// The service's raw image: width, height, row stride, alpha, bits per sample, channels
// and the pixels, row by row (the "image-data" hint).
struct NotificationImage {
    int width = 0;
    int height = 0;
    int rowStride = 0;
    bool hasAlpha = true;
    int bitsPerSample = 8;
    int channels = 4;
    QByteArray data;
};

QDBusArgument& operator<<(QDBusArgument& out, const NotificationImage& image) {
    out.beginStructure();
    out << image.width << image.height << image.rowStride << image.hasAlpha << image.bitsPerSample
        << image.channels << image.data;
    out.endStructure();
    return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, NotificationImage& image) {
    in.beginStructure();
    in >> image.width >> image.height >> image.rowStride >> image.hasAlpha >> image.bitsPerSample >>
        image.channels >> image.data;
    in.endStructure();
    return in;
}

}  // namespace

Q_DECLARE_METATYPE(NotificationImage)

namespace cefqt {
namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
const QString kDefaultAction = QStringLiteral("default");
constexpr int kLargestIcon = 128;

// The service shows the body as markup where it says so: the page's text stays text.
QString Body(const QString& message, bool markup) {
    return markup ? message.toHtmlEscaped() : message;
}

// The application's own icon, as its windows show it, for a notification whose page gives
// none.
QImage ApplicationIcon() {
    for (BrowserImpl* browser : State().browsers) {
        View* view = browser->isClosed() ? nullptr : browser->view();
        const QIcon icon = view ? view->window()->windowIcon() : QIcon();
        if (!icon.isNull())
            return icon.pixmap(QSize(kLargestIcon, kLargestIcon)).toImage();
    }
    return QGuiApplication::windowIcon().pixmap(QSize(kLargestIcon, kLargestIcon)).toImage();
}

QVariantMap Hints(const QImage& icon) {
    QVariantMap hints;
    // The desktop entry names the application and gives its icon.
    if (!QGuiApplication::desktopFileName().isEmpty())
        hints.insert(QStringLiteral("desktop-entry"), QGuiApplication::desktopFileName());
    if (icon.isNull())
        return hints;
    QImage rgba =
        icon.width() > kLargestIcon || icon.height() > kLargestIcon
            ? icon.scaled(kLargestIcon, kLargestIcon, Qt::KeepAspectRatio, Qt::SmoothTransformation)
            : icon;
    rgba = rgba.convertToFormat(QImage::Format_RGBA8888);
    NotificationImage image;
    image.width = rgba.width();
    image.height = rgba.height();
    image.rowStride = static_cast<int>(rgba.bytesPerLine());
    image.data = QByteArray(reinterpret_cast<const char*>(rgba.constBits()), rgba.sizeInBytes());
    hints.insert(QStringLiteral("image-data"), QVariant::fromValue(image));
    return hints;
}

// Brings forward the window of a live browser showing origin, else the first live one.
void RaiseWindowFor(const QUrl& origin) {
    View* chosen = nullptr;
    for (BrowserImpl* browser : State().browsers) {
        View* view = browser->isClosed() ? nullptr : browser->view();
        if (!view)
            continue;
        bool sameOrigin = browser->page() && browser->page()->url().scheme() == origin.scheme() &&
                          browser->page()->url().host() == origin.host() &&
                          browser->page()->url().port() == origin.port();
        if (sameOrigin || !chosen)
            chosen = view;
        if (sameOrigin)
            break;
    }
    if (!chosen)
        return;
    QWidget* window = chosen->window();
    if (window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

class DesktopNotifications : public QObject {
    Q_OBJECT
public:
    explicit DesktopNotifications(QObject* parent) : QObject(parent) {
        qDBusRegisterMetaType<NotificationImage>();
    }
    ~DesktopNotifications() override {
        for (const auto& [id, notification] : m_shown)
            CloseOnService(id);
    }

    void Present(std::unique_ptr<QWebEngineNotification> notification) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected())
            return;  // no session bus: dropped
        if (!m_listening) {
            m_listening = true;
            bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                        SLOT(OnActionInvoked(uint, QString)));
            bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                        SLOT(OnClosed(uint, uint)));
        }
        m_waiting.push_back(std::move(notification));
        if (m_capabilities == Capabilities::Unknown) {
            m_capabilities = Capabilities::Asked;
            auto* watcher = new QDBusPendingCallWatcher(
                bus.asyncCall(QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                             QStringLiteral("GetCapabilities"))),
                this);
            connect(watcher, &QDBusPendingCallWatcher::finished, this,
                    [this](QDBusPendingCallWatcher* call) {
                        QDBusPendingReply<QStringList> reply = *call;
                        call->deleteLater();
                        m_bodyMarkup = !reply.isError() &&
                                       reply.value().contains(QStringLiteral("body-markup"));
                        m_capabilities = Capabilities::Known;
                        SendWaiting();
                    });
        }
        if (m_capabilities == Capabilities::Known)
            SendWaiting();
    }

private slots:
    void OnActionInvoked(uint id, const QString& /*actionKey*/) {
        auto it = m_shown.find(id);
        if (it == m_shown.end())
            return;
        RaiseWindowFor(it->second->origin());
        it->second->click();
    }

    void OnClosed(uint id, uint /*reason*/) {
        m_slots.Closed(id);
        auto node = m_shown.extract(id);
        if (!node.empty())
            node.mapped()->close();
    }

private:
    enum class Capabilities { Unknown, Asked, Known };

    void SendWaiting() {
        std::vector<std::unique_ptr<QWebEngineNotification>> waiting;
        waiting.swap(m_waiting);
        for (auto& notification : waiting)
            Send(std::move(notification));
    }

    void Send(std::unique_ptr<QWebEngineNotification> notification) {
        // Each its own, unless the same origin gave the same tag to one on screen.
        const std::string origin = notification->origin().toString().toStdString();
        const std::string tag = notification->tag().toStdString();
        const uint replaces = m_slots.Replaces(origin, tag);
        const QString body =
            QString::fromStdString(NotificationBody(origin, notification->message().toStdString()));
        const QImage icon =
            notification->icon().isNull() ? ApplicationIcon() : notification->icon();
        QDBusMessage call =
            QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
        call << QGuiApplication::applicationDisplayName() << replaces
             << QGuiApplication::desktopFileName() << notification->title()
             << Body(body, m_bodyMarkup)
             << QStringList{kDefaultAction, QCoreApplication::translate("Notifications", "Open")}
             << Hints(icon) << -1;
        auto* watcher =
            new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
        QWebEngineNotification* raw = notification.get();
        m_sending[raw] = std::move(notification);
        // The page closed it before the service answered: it goes when the answer comes.
        connect(raw, &QWebEngineNotification::closed, this, [this, raw] { OnPageClosed(raw); });
        connect(watcher, &QDBusPendingCallWatcher::finished, this,
                [this, raw, replaces, origin, tag](QDBusPendingCallWatcher* pending) {
                    QDBusPendingReply<uint> reply = *pending;
                    pending->deleteLater();
                    auto node = m_sending.extract(raw);
                    if (reply.isError())
                        return;  // no notification service: dropped
                    uint id = reply.value();
                    if (node.empty()) {
                        CloseOnService(id);
                        return;
                    }
                    if (replaces != 0 && replaces != id)
                        m_shown.erase(replaces);
                    m_slots.Shown(id, replaces, origin, tag);
                    m_shown[id] = std::move(node.mapped());
                    m_shown[id]->show();
                });
    }

    void OnPageClosed(QWebEngineNotification* notification) {
        if (m_sending.erase(notification))
            return;
        for (auto it = m_shown.begin(); it != m_shown.end(); ++it) {
            if (it->second.get() == notification) {
                uint id = it->first;
                m_shown.erase(it);
                m_slots.Closed(id);
                CloseOnService(id);
                return;
            }
        }
    }

    static void CloseOnService(uint id) {
        QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                           QStringLiteral("CloseNotification"));
        call << id;
        QDBusConnection::sessionBus().asyncCall(call);
    }

    bool m_listening = false;
    Capabilities m_capabilities = Capabilities::Unknown;
    bool m_bodyMarkup = false;
    std::vector<std::unique_ptr<QWebEngineNotification>> m_waiting;  // for the capabilities
    std::map<QWebEngineNotification*, std::unique_ptr<QWebEngineNotification>> m_sending;
    std::map<uint, std::unique_ptr<QWebEngineNotification>> m_shown;  // by the service's id
    NotificationSlots m_slots;  // which one a tagged notification replaces
};

}  // namespace

void PresentNotifications(QWebEngineProfile* profile) {
    auto* notifications = new DesktopNotifications(profile);
    profile->setNotificationPresenter(
        [notifications](std::unique_ptr<QWebEngineNotification> notification) {
            notifications->Present(std::move(notification));
        });
}

void StopPresentingNotifications(QWebEngineProfile* profile) {
    profile->setNotificationPresenter(nullptr);
    delete profile->findChild<DesktopNotifications*>(QString(), Qt::FindDirectChildrenOnly);
}

}  // namespace cefqt

#include "Notifications.moc"
