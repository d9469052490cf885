// The engine's permission requests in one form on every Qt WebEngine this builds against:
// Qt 6.8 hands the page a permission object to grant or deny, earlier versions a feature
// answered through the page. Only this file pair knows which.
#pragma once

#include <QUrl>
#include <functional>

class QWebEnginePage;
class QWebEngineProfile;

namespace cefqt {

// What a page asks to use.
enum class PermissionFeature {
    Unsupported,
    AudioCapture,
    VideoCapture,
    AudioVideoCapture,
    DesktopVideoCapture,
    DesktopAudioVideoCapture,
    MouseLock,
    Notifications,
    Geolocation,
    ClipboardReadWrite,
    LocalFontsAccess,
};

// One request: its origin, its feature, and the answer that goes back to the engine.
class PermissionRequest {
public:
    PermissionRequest(QUrl origin, PermissionFeature feature, std::function<void(bool)> answer)
        : m_origin(std::move(origin)), m_feature(feature), m_answer(std::move(answer)) {}

    const QUrl& origin() const { return m_origin; }
    PermissionFeature feature() const { return m_feature; }
    // Grants or denies; the engine ignores an answer to a request it no longer holds.
    void Answer(bool granted) const {
        if (m_answer)
            m_answer(granted);
    }

private:
    QUrl m_origin;
    PermissionFeature m_feature;
    std::function<void(bool)> m_answer;
};

// Calls requested for every permission request of page, and withdrawn where the engine
// reports that it no longer waits for one (an engine that does not report it lets a late
// answer go unheard instead). Both live as long as page.
void WatchPermissionRequests(QWebEnginePage* page,
                             std::function<void(const PermissionRequest&)> requested,
                             std::function<void(const QUrl&, PermissionFeature)> withdrawn);

// The answers given to pages hold until the process ends and are never written to the
// profile's storage: the next start asks again.
void KeepPermissionAnswersForTheProcess(QWebEngineProfile* profile);

}  // namespace cefqt
