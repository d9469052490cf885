#include "frame/SignIn.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>

#include "platform/Keyring.h"
#include "platform/QtString.h"
#include "platform/System.h"

namespace {

constexpr char kHandOverPrefix[] = "login:";

CString Text(const char* source) {
    return ToU16String(QCoreApplication::translate("SignIn", source));
}

std::optional<QByteArray> FromBase64(const std::string& text) {
    QByteArray::FromBase64Result decoded = QByteArray::fromBase64Encoding(
        QByteArray::fromStdString(text), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

// UTF-8 that comes back as it went: a name or password typed in any language.
std::optional<CString> FromUtf8Exactly(const QByteArray& bytes) {
    CString text = FromUtf8(bytes.toStdString());
    if (ToUtf8(text) != bytes.toStdString())
        return std::nullopt;
    return text;
}

}  // namespace

bool CanSignIn(const Credentials& login) {
    return !login.user.empty();
}

CSignInDlg::CSignInDlg(CString keepUnavailable, CWnd* pParentWnd)
    : CDialog(IDD_SIGN_IN, pParentWnd), m_strKeepUnavailable(std::move(keepUnavailable)) {}

void CSignInDlg::RegisterTemplate() {
    DialogTemplate dialog;
    dialog.caption = Text(QT_TRANSLATE_NOOP("SignIn", "Sign in"));
    dialog.fontFace = u"MS Shell Dlg";
    dialog.fontPointSize = 8;
    dialog.cx = 230;
    dialog.cy = 84;
    dialog.items = {
        {DialogItem::Static,
         IDC_SIGN_IN_USER_LABEL,
         {7, 9, 7 + 58, 9 + 8},
         Text(QT_TRANSLATE_NOOP("SignIn", "User:"))},
        {DialogItem::Edit, IDC_SIGN_IN_USER, {68, 7, 68 + 155, 7 + 12}, u""},
        {DialogItem::Static,
         IDC_SIGN_IN_PASSWORD_LABEL,
         {7, 25, 7 + 58, 25 + 8},
         Text(QT_TRANSLATE_NOOP("SignIn", "Password:"))},
        {DialogItem::Edit, IDC_SIGN_IN_PASSWORD, {68, 23, 68 + 155, 23 + 12}, u"", 0, ES_PASSWORD},
        {DialogItem::CheckBox,
         IDC_SIGN_IN_STAY,
         {68, 41, 68 + 155, 41 + 10},
         Text(QT_TRANSLATE_NOOP("SignIn", "Stay signed in on this computer"))},
        {DialogItem::DefPushButton,
         IDOK,
         {119, 63, 119 + 50, 63 + 14},
         Text(QT_TRANSLATE_NOOP("SignIn", "Sign in"))},
        {DialogItem::PushButton,
         IDCANCEL,
         {173, 63, 173 + 50, 63 + 14},
         Text(QT_TRANSLATE_NOOP("SignIn", "Cancel"))},
    };
    AfxRegisterDialogResource(IDD_SIGN_IN, std::move(dialog));
}

BOOL CSignInDlg::OnInitDialog() {
    if (!m_strKeepUnavailable.empty()) {
        CheckDlgButton(IDC_SIGN_IN_STAY, FALSE);
        EnableDlgItem(IDC_SIGN_IN_STAY, FALSE);
        SetDlgItemToolTip(IDC_SIGN_IN_STAY, m_strKeepUnavailable);
    }
    GotoDlgCtrl(IDC_SIGN_IN_USER);
    return TRUE;
}

void CSignInDlg::OnOK() {
    Credentials login{GetDlgItemText(IDC_SIGN_IN_USER), GetDlgItemText(IDC_SIGN_IN_PASSWORD)};
    if (!CanSignIn(login)) {
        GotoDlgCtrl(IDC_SIGN_IN_USER);
        return;
    }
    m_login = std::move(login);
    m_bStay = m_strKeepUnavailable.empty() && IsDlgButtonChecked(IDC_SIGN_IN_STAY);
    SetDlgItemText(IDC_SIGN_IN_PASSWORD, CString());
    EndDialog(IDOK);
}

std::string LoginHandOver(const Credentials& login) {
    const QByteArray user = QByteArray::fromStdString(ToUtf8(login.user)).toBase64();
    const QByteArray password = QByteArray::fromStdString(ToUtf8(login.password)).toBase64();
    return kHandOverPrefix + user.toStdString() + "." + password.toStdString();
}

std::optional<Credentials> LoginFromHandOver(const std::string& payload) {
    const std::string prefix = kHandOverPrefix;
    if (payload.compare(0, prefix.size(), prefix) != 0)
        return std::nullopt;
    const std::string rest = payload.substr(prefix.size());
    const size_t dot = rest.find('.');
    if (dot == std::string::npos || rest.find('.', dot + 1) != std::string::npos)
        return std::nullopt;
    std::optional<QByteArray> user = FromBase64(rest.substr(0, dot));
    std::optional<QByteArray> password = FromBase64(rest.substr(dot + 1));
    if (!user || !password)
        return std::nullopt;
    std::optional<CString> userText = FromUtf8Exactly(*user);
    std::optional<CString> passwordText = FromUtf8Exactly(*password);
    if (!userText || !passwordText)
        return std::nullopt;
    return Credentials{*userText, *passwordText};
}

std::string LoginSecret(const Credentials& login) {
    QJsonObject object{{QStringLiteral("user"), ToQString(login.user)},
                       {QStringLiteral("password"), ToQString(login.password)}};
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

std::optional<Credentials> LoginFromSecret(const std::string& secret) {
    QJsonParseError error;
    QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(secret), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonValue user = document.object().value(QStringLiteral("user"));
    const QJsonValue password = document.object().value(QStringLiteral("password"));
    if (!user.isString() || !password.isString())
        return std::nullopt;
    Credentials login{ToU16String(user.toString()), ToU16String(password.toString())};
    if (!CanSignIn(login))
        return std::nullopt;
    return login;
}

std::optional<Credentials> LoadKeptLogin(CKeyring& keyring, const CString& portalOrigin) {
    std::optional<std::string> secret = keyring.Load(portalOrigin);
    return secret ? LoginFromSecret(*secret) : std::nullopt;
}

bool KeepLogin(CKeyring& keyring, const CString& portalOrigin, const Credentials& login) {
    const CString label =
        ToU16String(QCoreApplication::translate("SignIn", "Tessera login for %1 at %2")
                        .arg(ToQString(login.user), ToQString(portalOrigin)));
    return keyring.Store(portalOrigin, label, LoginSecret(login));
}

bool ForgetLogin(CKeyring& keyring, const CString& portalOrigin) {
    return keyring.Remove(portalOrigin);
}
