// Signing in from the client: the "Sign in…" dialog, the login kept in the keyring for
// "Stay signed in", and the login a second start hands to the running client.
#pragma once

#include <optional>
#include <string>

#include "frame/StartAddress.h"
#include "platform/Dialog.h"

class CKeyring;

// The items of the sign-in dialog.
constexpr UINT IDD_SIGN_IN = 101;
constexpr UINT IDC_SIGN_IN_USER = 1001;
constexpr UINT IDC_SIGN_IN_PASSWORD = 1002;
constexpr UINT IDC_SIGN_IN_STAY = 1003;
constexpr UINT IDC_SIGN_IN_USER_LABEL = 1004;
constexpr UINT IDC_SIGN_IN_PASSWORD_LABEL = 1005;

// The dialog's rule: a login needs a user; the password is the portal's to judge.
bool CanSignIn(const Credentials& login);

// The sign-in dialog: user, masked password, "Stay signed in on this computer"; Enter
// signs in, Esc cancels. The box is disabled, with the reason as its tool tip, where no
// login can be kept.
class CSignInDlg : public CDialog {
public:
    // keepUnavailable: why no login can be kept (empty when one can).
    explicit CSignInDlg(CString keepUnavailable, CWnd* pParentWnd = nullptr);
    // Registers the dialog's layout, its texts in the user's language.
    static void RegisterTemplate();

    BOOL OnInitDialog() override;
    void OnOK() override;

    // After IDOK: what was typed, and whether to keep it.
    Credentials m_login;
    BOOL m_bStay = FALSE;

private:
    CString m_strKeepUnavailable;
};

// The login as a second start hands it over: "login:" + base64(user) + "." +
// base64(password), UTF-8 inside, printable ASCII without blanks outside.
std::string LoginHandOver(const Credentials& login);
// The login of a hand-over; none for anything else.
std::optional<Credentials> LoginFromHandOver(const std::string& payload);

// The login kept in the keyring for a portal origin: JSON {"user", "password"}.
std::string LoginSecret(const Credentials& login);
std::optional<Credentials> LoginFromSecret(const std::string& secret);

// The kept login of the portal, through keyring; keyed by the portal's origin.
std::optional<Credentials> LoadKeptLogin(CKeyring& keyring, const CString& portalOrigin);
bool KeepLogin(CKeyring& keyring, const CString& portalOrigin, const Credentials& login);
bool ForgetLogin(CKeyring& keyring, const CString& portalOrigin);
