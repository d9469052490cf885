// Signing in from the client: the dialog's fields, keys and mask; the login a second start
// hands over; the login kept in the keyring (over a fake); which addresses open the dialog.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <functional>

#include "browser/SimpleHandler.h"
#include "frame/SignIn.h"
#include "platform/Dialog.h"
#include "platform/FolderLock.h"
#include "platform/QtString.h"
#include "platform/System.h"
#include "tests/fake/FakeKeyring.h"

namespace {

// The dialog tests run CSignInDlg for real: DoModal blocks, so the typing and key presses happen
// in a lambda kept here, which OnShow calls when the dialog is shown. The key or click that ends
// the dialog decides DoModal's result, and the login is read from the dialog object afterwards.
// The other tests need no window: they check the round trip of a handed-over login, the login kept
// per portal in a fake keyring, and the addresses that may open the dialog.
std::function<void(CDialog*)> s_onShow;

// The hook is registered once per test and stays the same, while each case swaps the lambda behind
// it. An empty s_onShow makes it do nothing.
void OnShow(CDialog* dialog) {
    if (s_onShow)
        s_onShow(dialog);
}

// sendEvent delivers at once, so the widget has handled the press before the release is sent. The
// text is what a line edit inserts; the key code matters for keys such as Enter and Esc.
void Press(QWidget* target, int key, const QString& text = QString()) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}

// Qt's codes for ASCII letters are those of the capitals, so 'a' is sent as key 0x41 with the text
// "a". A character such as U+00F6 is not ASCII and goes as Key_unknown, with its text alone
// carrying it.
void Type(QWidget* target, const QString& text) {
    for (QChar c : text)
        Press(target, c.unicode() < 128 ? int(QChar(c).toUpper().unicode()) : int(Qt::Key_unknown),
              QString(c));
}

// Gives null when the control is not a line edit, which is why the fields test asserts the
// pointers before using them.
QLineEdit* Edit(CDialog* dialog, UINT id) {
    return qobject_cast<QLineEdit*>(dialog->GetDlgItemWidget(id));
}

}  // namespace

TEST(SignInDialogTest, FieldsKeysAndMask) {
    CSignInDlg::RegisterTemplate();
    CDialog::SetShowHookForTesting(OnShow);
    struct Case {
        const char* what;
        QString user, password;
        bool check;             // tick "Stay signed in" before the keys
        QString unavailable;    // why no login can be kept
        std::vector<int> keys;  // pressed in the password field, in order
        intptr_t result;
        // Compared only when the result is IDOK, so the rows that cancel leave it empty.
        Credentials login;
        BOOL stay;
    };
    const Case cases[] = {
        {"Enter signs in",
         "alice",
         "s3cr&t z",
         false,
         "",
         {Qt::Key_Return},
         IDOK,
         {u"alice", u"s3cr&t z"},
         FALSE},
        {"the keypad's Enter too, and the box kept",
         "b\u00f6b",
         "",
         true,
         "",
         {Qt::Key_Enter},
         IDOK,
         {u"b\u00f6b", u""},
         TRUE},
        {"Esc cancels", "alice", "secret", true, "", {Qt::Key_Escape}, IDCANCEL, {}, FALSE},
        {"no user: Enter does nothing, then Esc",
         "",
         "secret",
         false,
         "",
         {Qt::Key_Return, Qt::Key_Escape},
         IDCANCEL,
         {},
         FALSE},
        {"no keyring: the box stays off",
         "alice",
         "secret",
         true,
         "no keyring service (org.freedesktop.secrets)",
         {Qt::Key_Return},
         IDOK,
         {u"alice", u"secret"},
         FALSE},
    };
    for (const Case& c : cases) {
        // A failed ASSERT in the lambda leaves just the lambda, and a hook that is not called
        // checks nothing. This flag makes a case fail if its steps did not run at all.
        bool shown = false;
        // The lambda refers to this round's locals, so it is replaced in each round before DoModal
        // and cleared after the loop.
        s_onShow = [&](CDialog* dialog) {
            shown = true;
            QLineEdit* user = Edit(dialog, IDC_SIGN_IN_USER);
            QLineEdit* password = Edit(dialog, IDC_SIGN_IN_PASSWORD);
            auto* box = qobject_cast<QCheckBox*>(dialog->GetDlgItemWidget(IDC_SIGN_IN_STAY));
            ASSERT_TRUE(user && password && box) << c.what;
            EXPECT_EQ(user->echoMode(), QLineEdit::Normal) << c.what;
            EXPECT_EQ(password->echoMode(), QLineEdit::Password) << c.what;
            // The reason given to the constructor does two things: if it is not empty, the box is
            // disabled and shows the reason as its tooltip.
            EXPECT_EQ(box->isEnabled(), c.unavailable.isEmpty()) << c.what;
            EXPECT_EQ(box->toolTip(), c.unavailable) << c.what;
            EXPECT_EQ(box->text(), "Stay signed in on this computer");
            Type(user, c.user);
            Type(password, c.password);
            // click() does nothing on a disabled box. The row without a keyring therefore asks for
            // the tick and still expects m_bStay to be FALSE.
            if (c.check)
                box->click();
            // Masked: what shows is not what was typed, and it cannot be copied out.
            if (!c.password.isEmpty()) {
                EXPECT_NE(password->displayText(), c.password) << c.what;
                // One mask character per typed one: "s3cr&t z" shows eight, so the ampersand and
                // the space arrived as well.
                EXPECT_EQ(password->displayText().size(), c.password.size()) << c.what;
            }
            EXPECT_EQ(user->text(), c.user) << c.what;
            // In the row without a user, Enter must leave the dialog open for Esc to reach it. Had
            // Enter ended it with IDOK, the expected IDCANCEL would not match.
            for (int key : c.keys)
                Press(password, key);
        };
        CSignInDlg dialog(ToU16String(c.unavailable));
        EXPECT_EQ(dialog.DoModal(), c.result) << c.what;
        EXPECT_TRUE(shown) << c.what;
        if (c.result == IDOK) {
            EXPECT_EQ(dialog.m_login.user, c.login.user) << c.what;
            EXPECT_EQ(dialog.m_login.password, c.login.password) << c.what;
            EXPECT_EQ(dialog.m_bStay, c.stay) << c.what;
        }
    }
    // The stored lambda holds references to locals that are gone by now, and the hook would
    // otherwise act on dialogs shown by later tests in the same process.
    s_onShow = nullptr;
    CDialog::SetShowHookForTesting(nullptr);
}

TEST(SignInDialogTest, ButtonsSignInAndCancel) {
    CSignInDlg::RegisterTemplate();
    CDialog::SetShowHookForTesting(OnShow);
    // The id serves three times: to find the button, to choose the expected label and default
    // state, and as the result DoModal must return.
    for (UINT button : {UINT(IDOK), UINT(IDCANCEL)}) {
        s_onShow = [&](CDialog* dialog) {
            // Signing in needs a user name, as the row with an empty one shows for Enter, so the
            // field is filled before the button is clicked.
            Type(Edit(dialog, IDC_SIGN_IN_USER), "carol");
            auto* push = qobject_cast<QPushButton*>(dialog->GetDlgItemWidget(button));
            ASSERT_TRUE(push);
            EXPECT_EQ(push->text(), button == IDOK ? "Sign in" : "Cancel");
            EXPECT_EQ(push->isDefault(), button == IDOK);
            push->click();
        };
        // The braces matter: with round ones the line would declare a function named dialog
        // instead of making one.
        CSignInDlg dialog{CString()};
        EXPECT_EQ(dialog.DoModal(), static_cast<intptr_t>(button));
    }
    s_onShow = nullptr;
    CDialog::SetShowHookForTesting(nullptr);
}

TEST(LoginHandOverTest, TheLoginTravelsWholeInsideARequest) {
    // The characters most likely to break a one-line text format are here: separators, a line
    // feed, a tab, letters outside ASCII, an empty user and 2000 characters in one field.
    const Credentials logins[] = {
        {u"alice", u"secret"},
        {u"", u"only a password"},
        {u"b\u00f6b", u"p\u00e4ss w\u00f6rd &=%+/\n\t"},
        {u"\u5f20\u4f1f", u"\u5bc6\u7801"},
        {u"x", CString(2000, u'p')},
    };
    for (const Credentials& login : logins) {
        const std::string payload = LoginHandOver(login);
        // It fits a request line of the lock's socket as it stands.
        EXPECT_EQ(ActivationRequestLine(payload), "activate " + payload + "\n");
        std::optional<Credentials> back = LoginFromHandOver(payload);
        ASSERT_TRUE(back) << payload;
        EXPECT_EQ(back->user, login.user);
        EXPECT_EQ(back->password, login.password);
    }
    // A payload is the prefix "login:" and two Base64 parts with one dot between them. The rows
    // break this in turn: nothing at all, no parts, one part, three parts, another prefix, a
    // character outside the Base64 alphabet, and bytes that are no text.
    const char* refused[] = {"",
                             "login:",
                             "login:YWxpY2U=",
                             "login:YWxpY2U=.c2Vj.cmV0",
                             "logon:YWxpY2U=.c2VjcmV0",
                             "login:YW*pY2U=.c2VjcmV0",
                             "login:/w==.c2VjcmV0"};  // 0xff: no UTF-8
    for (const char* payload : refused)
        EXPECT_FALSE(LoginFromHandOver(payload)) << payload;
}

TEST(KeptLoginTest, TheKeyringKeepsTheLoginPerPortal) {
    fake::Keyring keyring;
    const CString portal = u"https://portal.example", other = u"https://other.example";
    EXPECT_FALSE(LoadKeptLogin(keyring, portal));
    // The quote in the password has to survive being stored, since the kept secret is a JSON
    // object in which it needs escaping.
    EXPECT_TRUE(KeepLogin(keyring, portal, {u"alice", u"s3cr\"t"}));
    EXPECT_TRUE(KeepLogin(keyring, other, {u"bob", u"x"}));
    std::optional<Credentials> kept = LoadKeptLogin(keyring, portal);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->user, u"alice");
    EXPECT_EQ(kept->password, u"s3cr\"t");
    // The label names the user and the portal, never the password.
    EXPECT_NE(keyring.labels["https://portal.example"].find("alice"), std::string::npos);
    EXPECT_EQ(keyring.labels["https://portal.example"].find("s3cr"), std::string::npos);

    EXPECT_TRUE(ForgetLogin(keyring, portal));
    EXPECT_FALSE(LoadKeptLogin(keyring, portal));
    // Forgetting is per portal: the login of the other one is still there.
    EXPECT_TRUE(LoadKeptLogin(keyring, other));

    // What the keyring holds that is no login of ours is none.
    const char* secrets[] = {"",
                             "{",
                             "[]",
                             "{\"user\":\"\",\"password\":\"x\"}",
                             "{\"user\":1,\"password\":\"x\"}",
                             "{\"user\":\"a\"}"};
    for (const char* secret : secrets) {
        // Writes straight into the fake under the portal's key, past KeepLogin. The rows are
        // empty, cut off, an array, an empty user, a user that is a number, and a missing
        // password.
        keyring.secrets["https://portal.example"] = secret;
        EXPECT_FALSE(LoadKeptLogin(keyring, portal)) << secret;
    }
    // With a reason set the fake stands for a keyring that cannot be used, and KeepLogin has to
    // report that by returning false.
    keyring.reason = u"no keyring service";
    EXPECT_FALSE(KeepLogin(keyring, portal, {u"alice", u"x"}));
}

TEST(ClientAddressTest, OnlyTheLocalStartPageOpensTheDialog) {
    const struct {
        const char* url;
        const char* page;
        bool mainFrameOfMain;
        // Wider than signIn: any address of the client's own scheme counts, "tessera:" and
        // "tessera:sign-out" included, though neither opens the dialog.
        bool client;
        bool signIn;
    } cases[] = {
        {"tessera:sign-in", "file:///home/a/request.html", true, true, true},
        {"TESSERA:sign-in", "file:///home/a/request.html", true, true, true},
        {"tessera:sign-in", "file:///home/a/request.html", false, true, false},
        {"tessera:sign-in", "https://portal.example/", true, true, false},
        {"tessera:sign-in", "http://127.0.0.1/request.html", true, true, false},
        {"tessera:sign-out", "file:///home/a/request.html", true, true, false},
        {"tessera:sign-in?x", "file:///home/a/request.html", true, true, false},
        {"tessera:", "file:///home/a/request.html", true, true, false},
        {"tesserax:sign-in", "file:///home/a/request.html", true, false, false},
        {"https://portal.example/tessera:sign-in", "file:///a", true, false, false},
        {"tess", "file:///a", true, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsClientAddress(c.url), c.client) << c.url;
        EXPECT_EQ(AsksForSignIn(c.url, c.page, c.mainFrameOfMain), c.signIn)
            << c.url << " from " << c.page;
    }
}
