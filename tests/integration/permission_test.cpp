// Permission requests of pages on the real engine: each answered within a deadline, by
// the client's policy or, for the portal's microphone and camera, by the user's choice.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include "runtime/qt/Permissions.h"
#include "tests/integration/ClientHarness.h"
#include "tests/support/TestHttpServer.h"

using namespace clienttest;

namespace {

// Set before the engine starts: capture devices of the engine's own, so that requests
// reach the permission step, and no session bus, so notifications are dropped.
const bool s_environment = [] {
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--use-fake-device-for-media-stream");
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tessera-test-bus");
    return true;
}();

const char kPage[] = "<html><body style='margin:0'><p>page</p></body></html>";

// Runs a script whose promise settles with a text; returns the text, or "pending" when it
// did not settle within the deadline.
QString Settled(QWebEnginePage* page, const QString& promise, int timeoutMs = 10000) {
    Text(page, QStringLiteral("window.settled = undefined; Promise.resolve(%1).then("
                              "function (v) { window.settled = String(v); },"
                              "function (e) { window.settled = 'rejected ' + e.name; }); 1")
                   .arg(promise));
    if (!WaitForScript(page, QStringLiteral("window.settled !== undefined"), timeoutMs))
        return QStringLiteral("pending");
    return Text(page, QStringLiteral("window.settled"));
}

const char kMicrophone[] =
    "navigator.mediaDevices.getUserMedia({audio: true}).then("
    "function (s) { return 'tracks ' + s.getAudioTracks().length; })";
const char kCamera[] =
    "navigator.mediaDevices.getUserMedia({video: true}).then("
    "function (s) { return 'tracks ' + s.getVideoTracks().length; })";

// A client that trusts the origin of portal.
struct Portal {
    Portal() {
        server.route("/", TestHttpResponse{200, "text/html", kPage, {}});
        other.route("/", TestHttpResponse{200, "text/html", kPage, {}});
        h.client->SetPortalOrigin(server.base().toStdString());
    }
    TestHttpServer server;
    TestHttpServer other;  // another origin: 127.0.0.1 on another port
    ClientHarness h;
};

// The questions the user was asked through the test seam, answered with answer.
struct Questions {
    explicit Questions(bool answer) {
        cefqt::SetPermissionDialogAnswerForTesting(
            [this, answer](const QString& origin, const QString& question) {
                asked << origin + " | " + question;
                return answer;
            });
    }
    ~Questions() { cefqt::SetPermissionDialogAnswerForTesting(nullptr); }
    QStringList asked;
};

// A local page (a file of a temporary folder).
struct LocalPage {
    LocalPage() {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(kPage);
    }
    QString url() const { return QUrl::fromLocalFile(path).toString(); }
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("request.html"));
};

QDialog* VisibleDialog() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QDialog*>(w); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

}  // namespace

TEST(Permissions, NotificationsAreGrantedToThePortalAndTheLocalPagesOnly) {
    LocalPage local;
    Portal p;
    const QString ask = QStringLiteral("Notification.requestPermission()");
    struct Case {
        QString url;
        QString answer;
    };
    for (const Case& c : {Case{p.server.base() + "/", "granted"},
                          Case{p.other.base() + "/", "denied"}, Case{local.url(), "granted"}}) {
        SCOPED_TRACE(c.url.toStdString());
        ClientHarness h;
        h.client->SetPortalOrigin(p.server.base().toStdString());
        ASSERT_TRUE(h.Open(c.url));
        EXPECT_EQ(Settled(h.page(), ask), c.answer);
        // Asking again gets the same answer at once.
        EXPECT_EQ(Settled(h.page(), ask), c.answer);
        EXPECT_EQ(Text(h.page(), QStringLiteral("Notification.permission")), c.answer);
    }
    // Without a session bus a notification is dropped quietly; the page goes on.
    ClientHarness h;
    h.client->SetPortalOrigin(p.server.base().toStdString());
    ASSERT_TRUE(h.Open(p.server.base() + "/"));
    EXPECT_EQ(Text(h.page(), QStringLiteral("new Notification('Motion', {body: 'Front door'}); "
                                            "'made'")),
              QStringLiteral("made"));
    EXPECT_EQ(Text(h.page(), QStringLiteral("document.querySelector('p').textContent")),
              QStringLiteral("page"));
}

TEST(Permissions, PortalMicrophoneAndCameraFollowTheUsersAnswerAskedOnce) {
    Portal p;
    ASSERT_TRUE(p.h.Open(p.server.base() + "/"));
    const QString origin = p.server.base();
    {
        Questions denied(false);
        EXPECT_EQ(Settled(p.h.page(), kMicrophone), QStringLiteral("rejected NotAllowedError"));
        EXPECT_EQ(Settled(p.h.page(), kMicrophone), QStringLiteral("rejected NotAllowedError"));
        EXPECT_EQ(denied.asked,
                  QStringList{origin + " | " + origin + " wants to use your microphone."});
    }
    {
        Questions allowed(true);  // a new seam: earlier answers are forgotten
        EXPECT_EQ(Settled(p.h.page(), kMicrophone), QStringLiteral("tracks 1"));
        EXPECT_EQ(Settled(p.h.page(), kMicrophone), QStringLiteral("tracks 1"));
        EXPECT_EQ(Settled(p.h.page(), kCamera), QStringLiteral("tracks 1"));
        EXPECT_EQ(allowed.asked,
                  (QStringList{origin + " | " + origin + " wants to use your microphone.",
                               origin + " | " + origin + " wants to use your camera."}));
    }
}

TEST(Permissions, ALocalPageIsAskedForAsOne) {
    LocalPage local;
    Questions allowed(true);
    ClientHarness h;
    ASSERT_TRUE(h.Open(local.url()));
    EXPECT_EQ(Settled(h.page(), kMicrophone), QStringLiteral("tracks 1"));
    ASSERT_EQ(allowed.asked.size(), 1);
    EXPECT_TRUE(
        allowed.asked[0].endsWith(QStringLiteral(" | A local page wants to use your microphone.")))
        << allowed.asked[0].toStdString();
}

TEST(Permissions, OtherOriginsAndOtherFeaturesAreDeniedWithoutAQuestion) {
    Portal p;
    Questions questions(true);
    {
        ClientHarness h;
        h.client->SetPortalOrigin(p.server.base().toStdString());
        ASSERT_TRUE(h.Open(p.other.base() + "/"));
        EXPECT_EQ(Settled(h.page(), kMicrophone), QStringLiteral("rejected NotAllowedError"));
        EXPECT_EQ(Settled(h.page(), kCamera), QStringLiteral("rejected NotAllowedError"));
    }
    ASSERT_TRUE(p.h.Open(p.server.base() + "/"));
    EXPECT_EQ(Settled(p.h.page(), QStringLiteral("new Promise(function (ok, fail) {"
                                                 " navigator.geolocation.getCurrentPosition("
                                                 "  function () { ok('located'); },"
                                                 "  function (e) { ok('error ' + e.code); }); })")),
              QStringLiteral("error 1"));  // PERMISSION_DENIED
    EXPECT_EQ(Settled(p.h.page(), QStringLiteral("navigator.clipboard.readText()")),
              QStringLiteral("rejected NotAllowedError"));
    // The screen and the pointer lock need a click; both are refused.
    Text(p.h.page(), QStringLiteral("document.addEventListener('pointerlockerror', function () {"
                                    " window.pointer = 'refused'; });"
                                    "document.addEventListener('pointerlockchange', function () {"
                                    " window.pointer = 'locked'; });"
                                    "document.body.style.height = '100%';"
                                    "document.documentElement.style.height = '100%';"
                                    "document.body.onclick = function () {"
                                    " document.body.requestPointerLock();"
                                    " navigator.mediaDevices.getDisplayMedia({video: true}).then("
                                    "  function () { window.screenShare = 'shared'; },"
                                    "  function (e) { window.screenShare = e.name; }); }; 1"));
    ASSERT_TRUE(ClickUntil(p.h.view(), QPoint(300, 300), [&] {
        return Text(p.h.page(), QStringLiteral("String(window.pointer && window.screenShare)")) !=
               QStringLiteral("undefined");
    }));
    EXPECT_EQ(Text(p.h.page(), QStringLiteral("window.pointer + ' ' + window.screenShare")),
              QStringLiteral("refused NotAllowedError"));
    EXPECT_TRUE(questions.asked.isEmpty());
}

TEST(Permissions, TheDialogNamesTheOriginAndItsAnswerHolds) {
    Portal p;
    ASSERT_TRUE(p.h.Open(p.server.base() + "/"));
    Text(p.h.page(), QStringLiteral("window.first = undefined; %1.then("
                                    "function (v) { window.first = v; },"
                                    "function (e) { window.first = e.name; }); 1")
                         .arg(kMicrophone));
    QDialog* dialog = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (dialog = VisibleDialog()) != nullptr; }));
    EXPECT_EQ(dialog->parentWidget(), p.h.view()->window());
    EXPECT_TRUE(dialog->isModal());
    QStringList texts;
    for (QLabel* label : dialog->findChildren<QLabel*>()) {
        if (!label->text().isEmpty())
            texts << label->text();
    }
    EXPECT_EQ(texts, QStringList{p.server.base() + " wants to use your microphone."});
    QStringList buttons;
    QPushButton* allow = nullptr;
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        buttons << button->text();
        if (button->text() == QLatin1String("Allow"))
            allow = button;
        else
            EXPECT_TRUE(button->isDefault()) << "Enter denies";
    }
    buttons.sort();
    EXPECT_EQ(buttons, (QStringList{"Allow", "Deny"}));
    // The page waits for the user.
    EXPECT_EQ(Text(p.h.page(), QStringLiteral("String(window.first)")),
              QStringLiteral("undefined"));
    ASSERT_TRUE(allow);
    allow->click();
    ASSERT_TRUE(WaitForScript(p.h.page(), QStringLiteral("window.first !== undefined")));
    EXPECT_EQ(Text(p.h.page(), QStringLiteral("window.first")), QStringLiteral("tracks 1"));
    EXPECT_TRUE(WaitFor([] { return VisibleDialog() == nullptr; }));
    // Asked once: the answer holds for this origin.
    EXPECT_EQ(Settled(p.h.page(), kMicrophone), QStringLiteral("tracks 1"));
    EXPECT_EQ(VisibleDialog(), nullptr);

    // Closing the question denies what it asked.
    Text(p.h.page(), QStringLiteral("window.second = undefined; %1.then("
                                    "function (v) { window.second = v; },"
                                    "function (e) { window.second = e.name; }); 1")
                         .arg(kCamera));
    ASSERT_TRUE(WaitFor([&] { return (dialog = VisibleDialog()) != nullptr; }));
    dialog->close();
    ASSERT_TRUE(WaitForScript(p.h.page(), QStringLiteral("window.second !== undefined")));
    EXPECT_EQ(Text(p.h.page(), QStringLiteral("window.second")), QStringLiteral("NotAllowedError"));
}
