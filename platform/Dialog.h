// Dialogs laid out from dialog resources (sizes in dialog units of the dialog's font).
#pragma once

#include <vector>

#include "platform/Wnd.h"

struct DialogItem {
    enum Kind { Icon, Static, DefPushButton, PushButton };
    Kind kind;
    UINT id;
    RECT rect;  // dialog units: left, top, left + width, top + height
    CString text;
    UINT iconResource = 0;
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

    // Tests can end a modal dialog as soon as it shows; called with the dialog's window.
    using ShowHook = void (*)(CDialog* dialog);
    static void SetShowHookForTesting(ShowHook hook);

protected:
    UINT m_nIDHelp;
    CWnd* m_pParentWnd;
};
