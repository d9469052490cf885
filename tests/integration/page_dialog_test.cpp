// A page's own dialogs on the real engine: shown as the runtime's dialogs titled with the
// page's origin, answered back to the page, and stoppable when a page repeats them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <vector>

#include "runtime/qt/JsDialogs.h"
#include "tests/integration/ClientHarness.h"
#include "tests/support/TestHttpServer.h"

using namespace clienttest;

namespace {

// What one dialog showed.
struct Seen {
    QString title;
    QString message;
    QString text;  // the prompt's field; empty for other kinds
    bool stopOption = false;
    bool blocksTheWindow = false;
    QStringList buttons;
};

// Watches for the page's dialogs from a timer (timers also fire inside a dialog's own
// loop) and answers each with the next action given; with none left, OK.
class DialogDriver : public QObject {
public:
    using Action = std::function<void(QDialog*)>;
    DialogDriver() {
        connect(&m_timer, &QTimer::timeout, this, &DialogDriver::Poll);
        m_timer.start(10);
    }
    void Then(Action action) { m_actions.push_back(std::move(action)); }

    std::vector<Seen> seen;

private:
    void Poll() {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QDialog*>(w);
            if (!dialog || dialog->objectName() != QLatin1String(cefqt::kPageDialogName) ||
                !dialog->isVisible() || dialog->property("answered").toBool())
                continue;
            dialog->setProperty("answered", true);
            Seen s;
            s.title = dialog->windowTitle();
            s.message = dialog->findChild<QLabel*>(cefqt::kPageDialogMessageName)->text();
            if (auto* edit = dialog->findChild<QLineEdit*>(cefqt::kPageDialogTextName))
                s.text = edit->text();
            s.stopOption = dialog->findChild<QCheckBox*>(cefqt::kPageDialogStopName) != nullptr;
            s.blocksTheWindow = dialog->isModal();
            for (QAbstractButton* b : dialog->findChild<QDialogButtonBox*>()->buttons())
                s.buttons << b->text();
            seen.push_back(s);
            Action action = m_actions.empty() ? Ok : m_actions.front();
            if (!m_actions.empty())
                m_actions.erase(m_actions.begin());
            action(dialog);
        }
    }

public:
    static void Ok(QDialog* d) { Press(d, QDialogButtonBox::AcceptRole); }
    // As Esc or the dialog's own close button.
    static void Cancel(QDialog* d) { d->reject(); }
    static Action Type(const QString& text) {
        return [text](QDialog* d) {
            d->findChild<QLineEdit*>(cefqt::kPageDialogTextName)->setText(text);
            Ok(d);
        };
    }
    static Action StopAnd(Action then) {
        return [then](QDialog* d) {
            d->findChild<QCheckBox*>(cefqt::kPageDialogStopName)->setChecked(true);
            then(d);
        };
    }
    static void Press(QDialog* d, QDialogButtonBox::ButtonRole role) {
        auto* box = d->findChild<QDialogButtonBox*>();
        for (QAbstractButton* b : box->buttons())
            if (box->buttonRole(b) == role) {
                b->click();
                return;
            }
        ADD_FAILURE() << "no button of that role";
    }

private:
    QTimer m_timer;
    std::vector<Action> m_actions;
};

const char kPage[] =
    "<html><body><p id=p>page</p><script>"
    "window.results = [];"
    "function run(code) { setTimeout(function () {"
    "  var r = eval(code); results.push(r === null ? 'null' : String(r)); }, 0); }"
    "</script></body></html>";

class PageDialog : public testing::Test {
protected:
    void SetUp() override {
        server.route("/", TestHttpResponse{200, "text/html; charset=utf-8", kPage, {}});
        ASSERT_TRUE(h.Open(server.base() + "/?user=alice&pw=s3cret"));
    }
    // Runs code in the page (after this call has returned) and waits for its result.
    QString Run(const QString& code) {
        int before = Results().size();
        Text(h.page(), QStringLiteral("run(%1); 1").arg(Quoted(code)));
        WaitFor([&] { return Results().size() > before; });
        QStringList results = Results();
        return results.size() > before ? results.last() : QStringLiteral("(no result)");
    }
    QStringList Results() {
        return enginetest::Evaluate(h.page(), QStringLiteral("results"), 2000).toStringList();
    }
    static QString Quoted(const QString& code) {
        QString q = code;
        q.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('\''), "\\'");
        return QLatin1Char('\'') + q + QLatin1Char('\'');
    }

    TestHttpServer server;
    ClientHarness h;
    DialogDriver driver;
};

}  // namespace

TEST_F(PageDialog, EachKindShowsThePagesTextAndReturnsTheAnswer) {
    struct Case {
        const char* code;
        DialogDriver::Action action;
        const char* result;
        const char* message;  // as the page wrote it: never read as markup
        const char* text;     // the prompt's field as shown
        QStringList buttons;
    };
    const QStringList ok = {QStringLiteral("OK")};
    const QStringList okCancel = {QStringLiteral("OK"), QStringLiteral("Cancel")};
    const Case cases[] = {
        {"alert('a <b>&amp;</b> \"q\"\\nline')", DialogDriver::Ok, "undefined",
         "a <b>&amp;</b> \"q\"\nline", "", ok},
        {"alert('closed by Esc')", DialogDriver::Cancel, "undefined", "closed by Esc", "", ok},
        {"confirm('sure?')", DialogDriver::Ok, "true", "sure?", "", okCancel},
        {"confirm('sure?')", DialogDriver::Cancel, "false", "sure?", "", okCancel},
        {"prompt('name?', 'x <y>')", DialogDriver::Type(QStringLiteral("bob & <i>")), "bob & <i>",
         "name?", "x <y>", okCancel},
        {"prompt('name?', 'x <y>')", DialogDriver::Ok, "x <y>", "name?", "x <y>", okCancel},
        {"prompt('name?')", DialogDriver::Cancel, "null", "name?", "", okCancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        driver.seen.clear();
        driver.Then(c.action);
        EXPECT_EQ(Run(QString::fromUtf8(c.code)), QString::fromUtf8(c.result));
        ASSERT_EQ(driver.seen.size(), 1u);
        const Seen& s = driver.seen[0];
        // Titled with the origin alone: never the address with its query.
        EXPECT_EQ(s.title, server.base());
        EXPECT_FALSE(s.title.contains(QLatin1String("s3cret")));
        EXPECT_FALSE(s.blocksTheWindow);
        EXPECT_EQ(s.buttons, c.buttons);
        EXPECT_EQ(s.message, QString::fromUtf8(c.message));
        EXPECT_EQ(s.text, QString::fromUtf8(c.text));
    }
}

TEST_F(PageDialog, ARepeatingPageCanBeStoppedUntilItsNextDocument) {
    // A page that alerts in a loop: from the second dialog on, the check box stops it.
    driver.Then(DialogDriver::Ok);
    driver.Then(DialogDriver::Ok);
    driver.Then(DialogDriver::StopAnd(DialogDriver::Ok));
    EXPECT_EQ(Run(QStringLiteral("for (var i = 0; i < 50; ++i) alert('again ' + i); i")),
              QStringLiteral("50"));
    ASSERT_EQ(driver.seen.size(), 3u);
    EXPECT_FALSE(driver.seen[0].stopOption);
    EXPECT_TRUE(driver.seen[1].stopOption);
    EXPECT_TRUE(driver.seen[2].stopOption);
    // Stopped: the answers of a dismissed dialog, at once.
    EXPECT_EQ(Run(QStringLiteral("confirm('c')")), QStringLiteral("false"));
    EXPECT_EQ(Run(QStringLiteral("prompt('p', 'd')")), QStringLiteral("null"));
    EXPECT_EQ(driver.seen.size(), 3u);

    // The next document may show dialogs again, the first one plain.
    LoadWatch load(h.page());
    h.page()->triggerAction(QWebEnginePage::Reload);
    ASSERT_TRUE(load.Wait());
    ASSERT_TRUE(WaitLoaded(h.page()));
    EXPECT_EQ(Run(QStringLiteral("confirm('c')")), QStringLiteral("true"));
    ASSERT_EQ(driver.seen.size(), 4u);
    EXPECT_FALSE(driver.seen[3].stopOption);
}

TEST_F(PageDialog, APageThatAsksBeforeItIsLeftIsLeftAtTheUsersWord) {
    server.route("/asks", TestHttpResponse{200,
                                           "text/html",
                                           "<html><body style='margin:0;height:100%'>asks<script>"
                                           "addEventListener('beforeunload', function (e) {"
                                           "  e.preventDefault(); e.returnValue = 'x'; });"
                                           "</script></body></html>",
                                           {}});
    server.route("/next", TestHttpResponse{200, "text/html", "<html><body>next</body></html>", {}});
    h.page()->load(QUrl(server.base() + "/asks"));
    ASSERT_TRUE(WaitForScript(h.page(), QStringLiteral("location.pathname == '/asks' && "
                                                       "document.readyState == 'complete'")));
    // The engine asks only for a page the user has touched.
    QWidget* target = h.view()->focusProxy();
    ASSERT_TRUE(WaitFor([&] {
        QPoint at(20, 20);
        QMouseEvent press(QEvent::MouseButtonPress, at, target->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, target->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &press);
        QCoreApplication::sendEvent(target, &release);
        return enginetest::Evaluate(h.page(),
                                    QStringLiteral("navigator.userActivation.hasBeenActive"), 2000)
            .toBool();
    }));

    // Where the page is once the load is through, or stopped by the user's answer.
    auto leaveFor = [&] {
        size_t asked = driver.seen.size();
        h.page()->load(QUrl(server.base() + "/next"));
        WaitFor([&] {
            return h.page()->url().path() == QLatin1String("/next") || driver.seen.size() > asked;
        });
        enginetest::Evaluate(h.page(), QStringLiteral("1"));
        return h.page()->url().path();
    };
    driver.Then(DialogDriver::Cancel);  // stay
    EXPECT_EQ(leaveFor(), QStringLiteral("/asks"));
    ASSERT_EQ(driver.seen.size(), 1u);
    EXPECT_EQ(driver.seen[0].buttons,
              (QStringList{QStringLiteral("&Leave"), QStringLiteral("&Stay")}));
    EXPECT_EQ(driver.seen[0].title, server.base());

    // Asked again at once: the user may stop the page from asking, and it is left.
    driver.Then(DialogDriver::StopAnd(DialogDriver::Cancel));
    EXPECT_EQ(leaveFor(), QStringLiteral("/asks"));
    ASSERT_EQ(driver.seen.size(), 2u);
    EXPECT_TRUE(driver.seen[1].stopOption);
    EXPECT_EQ(leaveFor(), QStringLiteral("/next"));
    EXPECT_EQ(driver.seen.size(), 2u);
}

TEST_F(PageDialog, APopupClosedDuringItsPagesDialogClosesOnceTheDialogHasEnded) {
    server.route("/popup",
                 TestHttpResponse{200,
                                  "text/html",
                                  "<html><body>popup<script>"
                                  "setTimeout(function () { alert('from the popup'); }, 0);"
                                  "</script></body></html>",
                                  {}});
    // The user closes the popup's window while its page's dialog is up.
    QPointer<QWidget> popupView;
    bool closedUnderTheDialog = false;
    driver.Then([&](QDialog* dialog) {
        popupView = ViewOf(h.client->PopupBrowsers().front());
        popupView->close();
        closedUnderTheDialog = popupView.isNull() || !dialog->isHidden();
    });
    Text(h.page(), QStringLiteral("window.open('/popup', 'p', 'width=400,height=300'); 1"));
    ASSERT_TRUE(WaitFor([&] { return !driver.seen.empty(); }));
    ASSERT_TRUE(WaitFor([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return h.client->PopupBrowsers().empty() && popupView.isNull();
    }));
    // The dialog went first; the window was still there while it did.
    EXPECT_FALSE(closedUnderTheDialog);
    EXPECT_EQ(driver.seen[0].message, QStringLiteral("from the popup"));
    EXPECT_EQ(Run(QStringLiteral("1 + 1")), QStringLiteral("2"));  // the main page lives on
}
