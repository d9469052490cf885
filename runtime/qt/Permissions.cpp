#include "runtime/qt/Permissions.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/QtString.h"
#include "runtime/qt/Browser.h"
#include "runtime/qt/Page.h"
#include "runtime/qt/PermissionRequest.h"
#include "runtime/qt/View.h"

namespace cefqt {
namespace {

// A feature the engine asks for, in the runtime's terms: capture devices, or a prompt.
struct Request {
    bool media = false;
    uint32_t mask = 0;  // cef_media_access_permission_types_t or cef_permission_request_types_t
};

// The clipboard and the local fonts have no request of the runtime's: refused.
Request RequestFor(PermissionFeature feature) {
    switch (feature) {
        case PermissionFeature::AudioCapture:
            return {true, CEF_MEDIA_PERMISSION_DEVICE_AUDIO_CAPTURE};
        case PermissionFeature::VideoCapture:
            return {true, CEF_MEDIA_PERMISSION_DEVICE_VIDEO_CAPTURE};
        case PermissionFeature::AudioVideoCapture:
            return {true, CEF_MEDIA_PERMISSION_DEVICE_AUDIO_CAPTURE |
                              CEF_MEDIA_PERMISSION_DEVICE_VIDEO_CAPTURE};
        case PermissionFeature::DesktopVideoCapture:
            return {true, CEF_MEDIA_PERMISSION_DESKTOP_VIDEO_CAPTURE};
        case PermissionFeature::DesktopAudioVideoCapture:
            return {true, CEF_MEDIA_PERMISSION_DESKTOP_AUDIO_CAPTURE |
                              CEF_MEDIA_PERMISSION_DESKTOP_VIDEO_CAPTURE};
        case PermissionFeature::Notifications:
            return {false, CEF_PERMISSION_TYPE_NOTIFICATIONS};
        case PermissionFeature::Geolocation:
            return {false, CEF_PERMISSION_TYPE_GEOLOCATION};
        case PermissionFeature::MouseLock:
            return {false, CEF_PERMISSION_TYPE_POINTER_LOCK};
        case PermissionFeature::ClipboardReadWrite:
        case PermissionFeature::LocalFontsAccess:
        case PermissionFeature::Unsupported:
            break;
    }
    return {};
}

// An origin as scheme://host[:port]; every local page's is "file://".
QString OriginText(const QUrl& origin) {
    return origin.toString(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery |
                           QUrl::RemoveFragment | QUrl::StripTrailingSlash);
}

// "<who> wants to <what>.", whole sentences for the translations.
QString Question(const QString& origin, const Request& request) {
    const char* sentence;
    if (request.media) {
        bool audio = request.mask & CEF_MEDIA_PERMISSION_DEVICE_AUDIO_CAPTURE;
        bool video = request.mask & CEF_MEDIA_PERMISSION_DEVICE_VIDEO_CAPTURE;
        if (request.mask & CEF_MEDIA_PERMISSION_DESKTOP_VIDEO_CAPTURE)
            sentence =
                request.mask & CEF_MEDIA_PERMISSION_DESKTOP_AUDIO_CAPTURE
                    ? QT_TRANSLATE_NOOP("PermissionDialog",
                                        "%1 wants to share your screen and its sound.")
                    : QT_TRANSLATE_NOOP("PermissionDialog", "%1 wants to share your screen.");
        else if (audio && video)
            sentence = QT_TRANSLATE_NOOP("PermissionDialog",
                                         "%1 wants to use your microphone and camera.");
        else
            sentence =
                video ? QT_TRANSLATE_NOOP("PermissionDialog", "%1 wants to use your camera.")
                      : QT_TRANSLATE_NOOP("PermissionDialog", "%1 wants to use your microphone.");
    } else if (request.mask & CEF_PERMISSION_TYPE_NOTIFICATIONS) {
        sentence = QT_TRANSLATE_NOOP("PermissionDialog", "%1 wants to show notifications.");
    } else if (request.mask & CEF_PERMISSION_TYPE_GEOLOCATION) {
        sentence = QT_TRANSLATE_NOOP("PermissionDialog", "%1 wants to know your location.");
    } else {
        sentence =
            QT_TRANSLATE_NOOP("PermissionDialog", "%1 wants to hide and lock your mouse pointer.");
    }
    QString who = origin == QLatin1String("file:") || origin == QLatin1String("file://")
                      ? QCoreApplication::translate("PermissionDialog", "A local page")
                      : origin;
    return QCoreApplication::translate("PermissionDialog", sentence).arg(who);
}

// One request of a page, answered once. Its last holder answers a request nobody
// answered with a refusal; a request the engine withdrew, or whose page went, is
// answered no more.
class Answer {
public:
    Answer(Page* page, PermissionRequest request) : m_page(page), m_request(std::move(request)) {}
    ~Answer() { Give(false); }
    Answer(const Answer&) = delete;
    Answer& operator=(const Answer&) = delete;

    void Give(bool granted) {
        if (m_given)
            return;
        m_given = true;
        if (m_page)
            m_request.Answer(granted);
    }
    void Withdraw() { m_given = true; }
    // Waiting for an answer: not given, not withdrawn, its page still there.
    bool waiting() const { return !m_given && m_page; }
    bool Is(const QWebEnginePage* page, const QUrl& origin, PermissionFeature feature) const {
        return m_page == page && m_request.origin() == origin && m_request.feature() == feature;
    }

private:
    QPointer<QWebEnginePage> m_page;
    PermissionRequest m_request;
    bool m_given = false;
};

// Requests not answered yet, so that the engine can withdraw them.
std::vector<std::weak_ptr<Answer>>& OpenRequests() {
    static std::vector<std::weak_ptr<Answer>> requests;
    return requests;
}

class MediaAccessCallback : public CefMediaAccessCallback {
public:
    MediaAccessCallback(std::shared_ptr<Answer> answer, uint32_t requested)
        : m_answer(std::move(answer)), m_requested(requested) {}
    void Continue(uint32_t allowedPermissions) override {
        m_answer->Give((allowedPermissions & m_requested) == m_requested);
    }
    void Cancel() override { m_answer->Give(false); }

private:
    std::shared_ptr<Answer> m_answer;
    uint32_t m_requested;
    IMPLEMENT_REFCOUNTING(MediaAccessCallback);
};

class PermissionPromptCallback : public CefPermissionPromptCallback {
public:
    explicit PermissionPromptCallback(std::shared_ptr<Answer> answer)
        : m_answer(std::move(answer)) {}
    void Continue(cef_permission_request_result_t result) override {
        m_answer->Give(result == CEF_PERMISSION_RESULT_ACCEPT);
    }

private:
    std::shared_ptr<Answer> m_answer;
    IMPLEMENT_REFCOUNTING(PermissionPromptCallback);
};

// The user's answers, per origin and kind of request: the permissions allowed and denied.
struct UserAnswers {
    uint32_t allowed = 0;
    uint32_t denied = 0;
};
std::map<QString, UserAnswers>& Remembered() {
    static std::map<QString, UserAnswers> answers;
    return answers;
}

QString AnswersKey(const QString& origin, const Request& request) {
    return (request.media ? QStringLiteral("media ") : QStringLiteral("prompt ")) + origin;
}

// What the user said before about this request: allowed when all it asks for was
// allowed, denied when any of it was denied.
std::optional<bool> RememberedAnswer(const QString& key, uint32_t mask) {
    auto it = Remembered().find(key);
    if (it == Remembered().end())
        return std::nullopt;
    if ((mask & ~it->second.allowed) == 0)
        return true;
    if (mask & it->second.denied)
        return false;
    return std::nullopt;
}

void Remember(const QString& key, uint32_t mask, bool allowed) {
    UserAnswers& answers = Remembered()[key];
    (allowed ? answers.allowed : answers.denied) |= mask;
}

std::function<bool(const QString&, const QString&)>& DialogAnswer() {
    static std::function<bool(const QString&, const QString&)> answer;
    return answer;
}

// Questions on screen, each with the requests waiting for its answer (a page may ask
// again while the first question is open).
struct OpenQuestion {
    QString answersKey;
    uint32_t mask = 0;
    std::vector<std::shared_ptr<Answer>> waiting;
};
std::map<QDialog*, OpenQuestion>& OpenQuestions() {
    static std::map<QDialog*, OpenQuestion> questions;
    return questions;
}

// The user's choice ends the question: remembered when someone still waited for it.
// A dialog that went without a choice (its window closed) answers with a refusal,
// remembered by nobody.
void EndQuestion(QDialog* dialog, std::optional<bool> choice) {
    auto node = OpenQuestions().extract(dialog);
    if (node.empty())
        return;
    OpenQuestion& question = node.mapped();
    bool anyWaiting = std::any_of(question.waiting.begin(), question.waiting.end(),
                                  [](const auto& answer) { return answer->waiting(); });
    if (choice && anyWaiting)
        Remember(question.answersKey, question.mask, *choice);
    for (const auto& answer : question.waiting)
        answer->Give(choice.value_or(false));
}

QDialog* ShowQuestion(QWidget* window, const QString& question) {
    auto* dialog = new QDialog(window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setWindowFlag(Qt::WindowMinMaxButtonsHint, false);
    QString title = window->windowTitle();
    dialog->setWindowTitle(title.isEmpty() ? QGuiApplication::applicationDisplayName() : title);
    auto* icon = new QLabel(dialog);
    int iconSize = dialog->style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, dialog);
    icon->setPixmap(dialog->style()
                        ->standardIcon(QStyle::SP_MessageBoxQuestion, nullptr, dialog)
                        .pixmap(iconSize, iconSize));
    auto* text = new QLabel(question, dialog);
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setMinimumWidth(dialog->fontMetrics().averageCharWidth() * 40);
    auto* buttons = new QDialogButtonBox(dialog);
    buttons->addButton(QCoreApplication::translate("PermissionDialog", "Allow"),
                       QDialogButtonBox::AcceptRole);
    QPushButton* deny = buttons->addButton(QCoreApplication::translate("PermissionDialog", "Deny"),
                                           QDialogButtonBox::RejectRole);
    deny->setDefault(true);  // Enter keeps the device closed
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    auto* message = new QHBoxLayout;
    message->addWidget(icon, 0, Qt::AlignTop);
    message->addWidget(text, 1);
    auto* layout = new QVBoxLayout(dialog);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(message);
    layout->addWidget(buttons);
    QObject::connect(dialog, &QDialog::finished,
                     [dialog](int result) { EndQuestion(dialog, result == QDialog::Accepted); });
    QObject::connect(dialog, &QObject::destroyed, [dialog] { EndQuestion(dialog, std::nullopt); });
    dialog->open();
    deny->setFocus();
    return dialog;
}

// The runtime's own handling of a request: the user decides, once per origin and request.
void AskUser(Page* page, const QString& origin, const Request& request,
             std::shared_ptr<Answer> answer) {
    if (!answer->waiting())
        return;
    QString key = AnswersKey(origin, request);
    if (std::optional<bool> before = RememberedAnswer(key, request.mask)) {
        answer->Give(*before);
        return;
    }
    QString question = Question(origin, request);
    if (DialogAnswer()) {
        bool allowed = DialogAnswer()(origin, question);
        Remember(key, request.mask, allowed);
        answer->Give(allowed);
        return;
    }
    for (auto& [dialog, open] : OpenQuestions()) {
        if (open.answersKey == key && open.mask == request.mask) {
            open.waiting.push_back(std::move(answer));
            return;
        }
    }
    View* view = page->browser()->view();
    if (!view)
        return;  // no window to ask in: the request is refused
    QDialog* dialog = ShowQuestion(view->window(), question);
    OpenQuestions()[dialog] = {key, request.mask, {std::move(answer)}};
}

void OnRequested(Page* page, const PermissionRequest& permission) {
    auto answer = std::make_shared<Answer>(page, permission);
    auto& open = OpenRequests();
    open.erase(std::remove_if(open.begin(), open.end(), [](const auto& a) { return a.expired(); }),
               open.end());
    open.push_back(answer);

    BrowserImpl* browser = page->browser();
    Request request = RequestFor(permission.feature());
    if (request.mask == 0 || browser->isClosed())
        return;  // refused as the answer goes
    CefRefPtr<CefClient> client = browser->client();
    CefRefPtr<CefPermissionHandler> handler = client ? client->GetPermissionHandler() : nullptr;
    QString originText = OriginText(permission.origin());
    bool handled = false;
    if (handler && request.media) {
        handled = handler->OnRequestMediaAccessPermission(
            browser, browser->GetMainFrame(), ToU16String(originText), request.mask,
            new MediaAccessCallback(answer, request.mask));
    } else if (handler) {
        static uint64_t s_lastPromptId = 0;
        handled =
            handler->OnShowPermissionPrompt(browser, ++s_lastPromptId, ToU16String(originText),
                                            request.mask, new PermissionPromptCallback(answer));
    }
    if (!handled)
        AskUser(page, originText, request, std::move(answer));
}

// The engine no longer waits (the page navigated or went): the request is answered no
// more, and a question nobody waits for any longer goes from the screen.
void OnCanceled(Page* page, const QUrl& origin, PermissionFeature feature) {
    for (const auto& weak : OpenRequests()) {
        if (auto answer = weak.lock(); answer && answer->Is(page, origin, feature))
            answer->Withdraw();
    }
    std::vector<QDialog*> idle;
    for (const auto& [dialog, question] : OpenQuestions()) {
        if (std::none_of(question.waiting.begin(), question.waiting.end(),
                         [](const auto& answer) { return answer->waiting(); }))
            idle.push_back(dialog);
    }
    for (QDialog* dialog : idle)
        dialog->reject();
}

}  // namespace

void HandlePermissionRequests(Page* page) {
    WatchPermissionRequests(
        page, [page](const PermissionRequest& request) { OnRequested(page, request); },
        [page](const QUrl& origin, PermissionFeature feature) {
            OnCanceled(page, origin, feature);
        });
}

void SetPermissionDialogAnswerForTesting(
    std::function<bool(const QString& origin, const QString& question)> answer) {
    DialogAnswer() = std::move(answer);
    Remembered().clear();
}

}  // namespace cefqt
