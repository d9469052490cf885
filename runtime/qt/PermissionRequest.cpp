#include "runtime/qt/PermissionRequest.h"

#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QtGlobal>

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
#include <QWebEnginePermission>
#endif

namespace cefqt {

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)

namespace {

PermissionFeature FeatureOf(QWebEnginePermission::PermissionType type) {
    using Type = QWebEnginePermission::PermissionType;
    switch (type) {
        case Type::MediaAudioCapture:
            return PermissionFeature::AudioCapture;
        case Type::MediaVideoCapture:
            return PermissionFeature::VideoCapture;
        case Type::MediaAudioVideoCapture:
            return PermissionFeature::AudioVideoCapture;
        case Type::DesktopVideoCapture:
            return PermissionFeature::DesktopVideoCapture;
        case Type::DesktopAudioVideoCapture:
            return PermissionFeature::DesktopAudioVideoCapture;
        case Type::MouseLock:
            return PermissionFeature::MouseLock;
        case Type::Notifications:
            return PermissionFeature::Notifications;
        case Type::Geolocation:
            return PermissionFeature::Geolocation;
        case Type::ClipboardReadWrite:
            return PermissionFeature::ClipboardReadWrite;
        case Type::LocalFontsAccess:
            return PermissionFeature::LocalFontsAccess;
        case Type::Unsupported:
            break;
    }
    return PermissionFeature::Unsupported;
}

}  // namespace

// The engine says nothing when it drops a request (its page navigated or went): the
// permission object then turns invalid and ignores the answer.
void WatchPermissionRequests(QWebEnginePage* page,
                             std::function<void(const PermissionRequest&)> requested,
                             std::function<void(const QUrl&, PermissionFeature)> /*withdrawn*/) {
    QObject::connect(
        page, &QWebEnginePage::permissionRequested, page,
        [requested = std::move(requested)](QWebEnginePermission permission) {
            requested(PermissionRequest(permission.origin(), FeatureOf(permission.permissionType()),
                                        [permission](bool granted) {
                                            if (granted)
                                                permission.grant();
                                            else
                                                permission.deny();
                                        }));
        });
}

void KeepPermissionAnswersForTheProcess(QWebEngineProfile* profile) {
    profile->setPersistentPermissionsPolicy(
        QWebEngineProfile::PersistentPermissionsPolicy::StoreInMemory);
}

#else

namespace {

PermissionFeature FeatureOf(QWebEnginePage::Feature feature) {
    switch (feature) {
        case QWebEnginePage::MediaAudioCapture:
            return PermissionFeature::AudioCapture;
        case QWebEnginePage::MediaVideoCapture:
            return PermissionFeature::VideoCapture;
        case QWebEnginePage::MediaAudioVideoCapture:
            return PermissionFeature::AudioVideoCapture;
        case QWebEnginePage::DesktopVideoCapture:
            return PermissionFeature::DesktopVideoCapture;
        case QWebEnginePage::DesktopAudioVideoCapture:
            return PermissionFeature::DesktopAudioVideoCapture;
        case QWebEnginePage::MouseLock:
            return PermissionFeature::MouseLock;
        case QWebEnginePage::Notifications:
            return PermissionFeature::Notifications;
        case QWebEnginePage::Geolocation:
            return PermissionFeature::Geolocation;
    }
    return PermissionFeature::Unsupported;
}

}  // namespace

void WatchPermissionRequests(QWebEnginePage* page,
                             std::function<void(const PermissionRequest&)> requested,
                             std::function<void(const QUrl&, PermissionFeature)> withdrawn) {
    QObject::connect(
        page, &QWebEnginePage::featurePermissionRequested, page,
        [page, requested = std::move(requested)](const QUrl& origin,
                                                 QWebEnginePage::Feature feature) {
            requested(PermissionRequest(
                origin, FeatureOf(feature),
                [page = QPointer<QWebEnginePage>(page), origin, feature](bool granted) {
                    if (page)
                        page->setFeaturePermission(origin, feature,
                                                   granted
                                                       ? QWebEnginePage::PermissionGrantedByUser
                                                       : QWebEnginePage::PermissionDeniedByUser);
                }));
        });
    QObject::connect(
        page, &QWebEnginePage::featurePermissionRequestCanceled, page,
        [withdrawn = std::move(withdrawn)](const QUrl& origin, QWebEnginePage::Feature feature) {
            withdrawn(origin, FeatureOf(feature));
        });
}

// The engine keeps the answers in memory only.
void KeepPermissionAnswersForTheProcess(QWebEngineProfile*) {}

#endif

}  // namespace cefqt
