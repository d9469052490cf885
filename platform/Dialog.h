// Dialogs laid out from dialog resources (sizes in dialog units of the dialog's font).
#pragma once

#include <vector>

#include "platform/Wnd.h"

class QWidget;

// Edit styles
constexpr DWORD ES_PASSWORD = 0x0020;  // shows a mask for every character typed

struct DialogItem {
    enum Kind { Icon, Static, DefPushButton, PushButton, Edit, CheckBox };
    Kind kind;
    UINT id;
    RECT rect;  // dialog units: left, top, left + width, top + height
    CString text;
    UINT iconResource = 0;
    DWORD style = 0;  // ES_PASSWORD for an edit
};

struct DialogTemplate {
    CString caption;
    CString fontFace;
    int fontPointSize = 8;
    int cx = 0;
    int cy = 0;
    std::vector<DialogItem> items;
};

void AfxRegisterDialogResource(UINT nID, DialogTemplate dialog);
const DialogTemplate* AfxFindDialogResource(UINT nID);

// Dialog units to pixels: x by a quarter of the font's average character width, y by an
// eighth of its height.
CRect DialogUnitsToPixels(const RECT& rc, int baseUnitX, int baseUnitY);

class CDialog : public CWnd {
public:
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    // Shows the dialog and waits for it to end; IDOK, IDCANCEL, or -1 when the resource
    // is missing.
    virtual intptr_t DoModal();
    virtual BOOL OnInitDialog() { return TRUE; }
    virtual void OnOK() { EndDialog(IDOK); }
    virtual void OnCancel() { EndDialog(IDCANCEL); }
    void EndDialog(int nResult);

    // The controls of the running dialog, by item id; nothing (or empty, unchecked) for an
    // unknown id or outside DoModal. The first edit has the focus when the dialog shows.
    CString GetDlgItemText(UINT nID) const;
    void SetDlgItemText(UINT nID, const CString& text);
    BOOL IsDlgButtonChecked(UINT nID) const;
    void CheckDlgButton(UINT nID, BOOL bCheck);
    void EnableDlgItem(UINT nID, BOOL bEnable);
    BOOL IsDlgItemEnabled(UINT nID) const;
    void SetDlgItemToolTip(UINT nID, const CString& text);
    // Gives the keyboard focus to the item.
    void GotoDlgCtrl(UINT nID);

    // Tests can end a modal dialog as soon as it shows; called with the dialog's window.
    using ShowHook = void (*)(CDialog* dialog);
    static void SetShowHookForTesting(ShowHook hook);
    // The dialog's control for an item id (tests type into it); null outside DoModal.
    QWidget* GetDlgItemWidget(UINT nID) const;

protected:
    UINT m_nIDHelp;
    CWnd* m_pParentWnd;
};
