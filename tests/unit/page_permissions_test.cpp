// Which permissions a page gets, by what it asks for and who asks, and how the client
// answers the runtime's requests.
#include <gtest/gtest.h>

#include "browser/PagePermissions.h"
#include "browser/SimpleHandler.h"
#include "tests/fake/FakeBrowser.h"

namespace {

constexpr uint32_t kAudio = CEF_MEDIA_PERMISSION_DEVICE_AUDIO_CAPTURE;
constexpr uint32_t kVideo = CEF_MEDIA_PERMISSION_DEVICE_VIDEO_CAPTURE;
constexpr uint32_t kScreen = CEF_MEDIA_PERMISSION_DESKTOP_VIDEO_CAPTURE;
constexpr uint32_t kScreenSound = CEF_MEDIA_PERMISSION_DESKTOP_AUDIO_CAPTURE;
constexpr uint32_t kNotifications = CEF_PERMISSION_TYPE_NOTIFICATIONS;
constexpr uint32_t kLocation = CEF_PERMISSION_TYPE_GEOLOCATION;
constexpr uint32_t kPointer = CEF_PERMISSION_TYPE_POINTER_LOCK;

using A = PermissionAnswer;

}  // namespace

TEST(PagePermissions, PolicyByFeatureAndOrigin) {
    struct Case {
        const char* label;
        bool media;
        uint32_t mask;
        PermissionAnswer trusted;
        PermissionAnswer other;
    };
    const Case cases[] = {
        {"notifications", false, kNotifications, A::Grant, A::Deny},
        {"microphone", true, kAudio, A::AskUser, A::Deny},
        {"camera", true, kVideo, A::AskUser, A::Deny},
        {"microphone and camera", true, kAudio | kVideo, A::AskUser, A::Deny},
        {"screen", true, kScreen, A::Deny, A::Deny},
        {"screen and its sound", true, kScreen | kScreenSound, A::Deny, A::Deny},
        {"camera with the screen", true, kVideo | kScreen, A::Deny, A::Deny},
        {"location", false, kLocation, A::Deny, A::Deny},
        {"pointer lock", false, kPointer, A::Deny, A::Deny},
        {"notifications with location", false, kNotifications | kLocation, A::Deny, A::Deny},
        {"no devices", true, 0, A::Deny, A::Deny},
        {"no permission", false, 0, A::Deny, A::Deny},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto answer = c.media ? MediaPermissionFor : PromptPermissionFor;
        EXPECT_EQ(answer(c.mask, true), c.trusted);
        EXPECT_EQ(answer(c.mask, false), c.other);
    }
}

TEST(PagePermissions, TrustedOriginsAreThePortalsAndTheLocalPages) {
    struct Case {
        const char* origin;
        const char* portal;
        bool trusted;
    };
    const Case cases[] = {
        {"https://portal.test", "https://portal.test", true},
        {"https://portal.test/", "https://portal.test", true},
        {"HTTPS://Portal.TEST", "https://portal.test", true},
        {"https://portal.test:443", "https://portal.test", true},
        {"https://portal.test", "https://portal.test:443", true},
        {"http://127.0.0.1:8080/", "http://127.0.0.1:8080", true},
        {"http://127.0.0.1", "http://127.0.0.1:80", true},
        {"https://portal.test:8443", "https://portal.test", false},
        {"http://portal.test", "https://portal.test", false},
        {"https://portal.test.other", "https://portal.test", false},
        {"https://other.test", "https://portal.test", false},
        {"http://127.0.0.1:8081", "http://127.0.0.1:8080", false},
        {"http://127.0.0.1:180", "http://127.0.0.1", false},
        {"file:///", "https://portal.test", true},
        {"file://", "", true},
        {"https://portal.test", "", false},
        {"", "https://portal.test", false},
        {"null", "https://portal.test", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.origin) + " with the portal at " + c.portal);
        EXPECT_EQ(IsTrustedOrigin(c.origin, c.portal), c.trusted);
    }
}

namespace {

class RecordingMediaCallback : public CefMediaAccessCallback {
public:
    void Continue(uint32_t allowed) override {
        calls.push_back("continue " + std::to_string(allowed));
    }
    void Cancel() override { calls.push_back("cancel"); }
    std::vector<std::string> calls;
    IMPLEMENT_REFCOUNTING(RecordingMediaCallback);
};

class RecordingPromptCallback : public CefPermissionPromptCallback {
public:
    void Continue(cef_permission_request_result_t result) override { results.push_back(result); }
    std::vector<cef_permission_request_result_t> results;
    IMPLEMENT_REFCOUNTING(RecordingPromptCallback);
};

}  // namespace

TEST(PagePermissions, ClientAnswersAtOnceOrLeavesTheQuestionToTheUser) {
    CefRefPtr<SimpleHandler> client = new SimpleHandler;
    client->SetPortalOrigin("https://portal.test");
    ASSERT_EQ(client->GetPermissionHandler().get(),
              static_cast<CefPermissionHandler*>(client.get()));
    CefRefPtr<fake::FakeBrowser> browser = new fake::FakeBrowser(1, false);

    CefRefPtr<RecordingPromptCallback> prompt = new RecordingPromptCallback;
    EXPECT_TRUE(client->OnShowPermissionPrompt(browser.get(), 1, "https://portal.test/",
                                               kNotifications, prompt.get()));
    EXPECT_TRUE(client->OnShowPermissionPrompt(browser.get(), 2, "https://other.test",
                                               kNotifications, prompt.get()));
    EXPECT_TRUE(
        client->OnShowPermissionPrompt(browser.get(), 3, "file:///", kLocation, prompt.get()));
    EXPECT_EQ(prompt->results, (std::vector<cef_permission_request_result_t>{
                                   CEF_PERMISSION_RESULT_ACCEPT, CEF_PERMISSION_RESULT_DENY,
                                   CEF_PERMISSION_RESULT_DENY}));

    // The microphone of the portal is the user's to allow; anyone else's is refused.
    CefRefPtr<RecordingMediaCallback> media = new RecordingMediaCallback;
    EXPECT_FALSE(client->OnRequestMediaAccessPermission(
        browser.get(), browser->frame.get(), "https://portal.test", kAudio, media.get()));
    EXPECT_TRUE(media->calls.empty());
    EXPECT_TRUE(client->OnRequestMediaAccessPermission(browser.get(), browser->frame.get(),
                                                       "https://other.test", kAudio, media.get()));
    EXPECT_TRUE(client->OnRequestMediaAccessPermission(
        browser.get(), browser->frame.get(), "https://portal.test", kScreen, media.get()));
    EXPECT_EQ(media->calls, (std::vector<std::string>{"cancel", "cancel"}));
}
