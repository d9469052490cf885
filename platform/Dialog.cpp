#include "platform/Dialog.h"

#include <QCheckBox>
#include <QDialog>
#include <QFontMetrics>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <map>

#include "platform/ModalLoop.h"
#include "platform/QtString.h"
#include "platform/WndWidget.h"

namespace {

std::map<UINT, DialogTemplate>& DialogResources() {
    static std::map<UINT, DialogTemplate> resources;
    return resources;
}

CDialog::ShowHook s_showHook = nullptr;

QRect ToQRect(const CRect& r) {
    return QRect(r.left, r.top, r.Width(), r.Height());
}

}  // namespace

void AfxRegisterDialogResource(UINT nID, DialogTemplate dialog) {
    DialogResources()[nID] = std::move(dialog);
}

const DialogTemplate* AfxFindDialogResource(UINT nID) {
    auto it = DialogResources().find(nID);
    return it == DialogResources().end() ? nullptr : &it->second;
}

CRect DialogUnitsToPixels(const RECT& rc, int baseUnitX, int baseUnitY) {
    auto x = [&](int v) { return v * baseUnitX / 4; };
    auto y = [&](int v) { return v * baseUnitY / 8; };
    return CRect(x(rc.left), y(rc.top), x(rc.right), y(rc.bottom));
}

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_nIDHelp(nIDTemplate), m_pParentWnd(pParentWnd) {}

void CDialog::SetShowHookForTesting(ShowHook hook) {
    s_showHook = hook;
}

void CDialog::EndDialog(int nResult) {
    if (auto* dialog = qobject_cast<QDialog*>(m_hWnd))
        dialog->done(nResult);
}

intptr_t CDialog::DoModal() {
    const DialogTemplate* resource = AfxFindDialogResource(m_nIDHelp);
    if (!resource)
        return -1;

    // The dialog's own font sets its units; a face the system lacks falls back.
    QFont font(ToQString(resource->fontFace));
    font.setPointSize(resource->fontPointSize);
    QFontMetrics metrics(font);
    int baseX = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    baseX = (baseX / 26 + 1) / 2;
    int baseY = metrics.height();

    QDialog dialog(m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr);
    dialog.setWindowTitle(ToQString(resource->caption));
    dialog.setFont(font);
    dialog.setFixedSize(
        ToQRect(DialogUnitsToPixels(CRect(0, 0, resource->cx, resource->cy), baseX, baseY)).size());
    QWidget* firstEdit = nullptr;
    for (const DialogItem& item : resource->items) {
        QRect geometry = ToQRect(DialogUnitsToPixels(item.rect, baseX, baseY));
        QWidget* control = nullptr;
        switch (item.kind) {
            case DialogItem::Icon: {
                auto* label = new QLabel(&dialog);
                if (HICON icon = LoadIcon(item.iconResource))
                    label->setPixmap(icon->pixmap(geometry.size()));
                control = label;
                break;
            }
            case DialogItem::Static: {
                auto* label = new QLabel(ToQString(item.text), &dialog);
                label->setTextFormat(Qt::PlainText);
                control = label;
                break;
            }
            case DialogItem::DefPushButton:
            case DialogItem::PushButton: {
                auto* button = new QPushButton(ToQString(item.text), &dialog);
                button->setDefault(item.kind == DialogItem::DefPushButton);
                UINT id = item.id;
                QObject::connect(button, &QPushButton::clicked, &dialog, [this, id] {
                    if (id == IDOK)
                        OnOK();
                    else if (id == IDCANCEL)
                        OnCancel();
                    else
                        EndDialog(static_cast<int>(id));
                });
                control = button;
                break;
            }
            case DialogItem::Edit: {
                auto* edit = new QLineEdit(ToQString(item.text), &dialog);
                // A masked field: its text cannot be copied out, nor seen by input methods.
                if (item.style & ES_PASSWORD)
                    edit->setEchoMode(QLineEdit::Password);
                if (!firstEdit)
                    firstEdit = edit;
                control = edit;
                break;
            }
            case DialogItem::CheckBox:
                control = new QCheckBox(ToQString(item.text), &dialog);
                break;
        }
        control->setObjectName(QString::number(item.id));
        control->setGeometry(geometry);
    }
    m_hWnd = &dialog;
    if (firstEdit)
        firstEdit->setFocus();
    OnInitDialog();
    if (s_showHook)
        QMetaObject::invokeMethod(
            &dialog, [this] { s_showHook(this); }, Qt::QueuedConnection);
    int result = AfxExecModal(dialog);
    m_hWnd = nullptr;
    return result == QDialog::Rejected ? IDCANCEL : result;
}

QWidget* CDialog::GetDlgItemWidget(UINT nID) const {
    return m_hWnd ? m_hWnd->findChild<QWidget*>(QString::number(nID), Qt::FindDirectChildrenOnly)
                  : nullptr;
}

CString CDialog::GetDlgItemText(UINT nID) const {
    QWidget* control = GetDlgItemWidget(nID);
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        return ToU16String(edit->text());
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        return ToU16String(button->text());
    if (auto* label = qobject_cast<QLabel*>(control))
        return ToU16String(label->text());
    return CString();
}

void CDialog::SetDlgItemText(UINT nID, const CString& text) {
    QWidget* control = GetDlgItemWidget(nID);
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->setText(ToQString(text));
    else if (auto* button = qobject_cast<QAbstractButton*>(control))
        button->setText(ToQString(text));
    else if (auto* label = qobject_cast<QLabel*>(control))
        label->setText(ToQString(text));
}

BOOL CDialog::IsDlgButtonChecked(UINT nID) const {
    auto* box = qobject_cast<QCheckBox*>(GetDlgItemWidget(nID));
    return box && box->isChecked();
}

void CDialog::CheckDlgButton(UINT nID, BOOL bCheck) {
    if (auto* box = qobject_cast<QCheckBox*>(GetDlgItemWidget(nID)))
        box->setChecked(bCheck != FALSE);
}

void CDialog::EnableDlgItem(UINT nID, BOOL bEnable) {
    if (QWidget* control = GetDlgItemWidget(nID))
        control->setEnabled(bEnable != FALSE);
}

BOOL CDialog::IsDlgItemEnabled(UINT nID) const {
    QWidget* control = GetDlgItemWidget(nID);
    return control && control->isEnabled();
}

void CDialog::SetDlgItemToolTip(UINT nID, const CString& text) {
    if (QWidget* control = GetDlgItemWidget(nID))
        control->setToolTip(ToQString(text));
}

void CDialog::GotoDlgCtrl(UINT nID) {
    if (QWidget* control = GetDlgItemWidget(nID))
        control->setFocus();
}
