#include <QtGlobal>

#include "platform/Dialog.h"
#include "platform/FrameWnd.h"
#include "platform/WinApp.h"
#include "platform/Wnd.h"
#include "res/Resource.h"

const std::map<UINT, CString>& ResourceStrings() {
    static const std::map<UINT, CString> table = {
        {IDP_OLE_INIT_FAILED,
         u"OLE initialization failed.  Make sure that the OLE libraries are the correct version."},
        {IDS_TOOLBAR_CUSTOMIZE, u"Customize..."},
        {IDR_MAINFRAME, u"ORVANE"},
        {IDS_EDIT_MENU, u"Edit"},
        {AFX_IDS_APP_TITLE, u"ORVANE"},
    };
    return table;
}

void RegisterResources() {
    Q_INIT_RESOURCE(res);
    AfxSetStringTable(&ResourceStrings());
    AfxRegisterIconResource(IDR_MAINFRAME, ":/res/tessera.png");
    AfxRegisterAccelerator(IDR_MAINFRAME, "Ctrl+P", ID_FILE_PRINT);
    AfxRegisterAccelerator(IDR_MAINFRAME, "F5", ID_VIEW_REFRESH);
    AfxRegisterAccelerator(IDR_MAINFRAME, "Ctrl+R", ID_VIEW_REFRESH);
    // Plus is shifted on some layouts and not on others, = is its unshifted key on
    // others still; Num is the keypad.
    AfxRegisterAccelerator(IDR_MAINFRAME, "Ctrl++", ID_VIEW_ZOOM_IN);
    AfxRegisterAccelerator(IDR_MAINFRAME, "Ctrl+Shift++", ID_VIEW_ZOOM_IN);
    AfxRegisterAccelerator(IDR_MAINFRAME, "Ctrl+=", ID_VIEW_ZOOM_IN);
    AfxRegisterAccelerator(IDR_MAINFRAME, "Ctrl+Num++", ID_VIEW_ZOOM_IN);
    AfxRegisterAccelerator(IDR_MAINFRAME, "Ctrl+-", ID_VIEW_ZOOM_OUT);
    AfxRegisterAccelerator(IDR_MAINFRAME, "Ctrl+Num+-", ID_VIEW_ZOOM_OUT);
    AfxRegisterAccelerator(IDR_MAINFRAME, "Ctrl+0", ID_VIEW_ZOOM_RESET);
    AfxRegisterAccelerator(IDR_MAINFRAME, "Ctrl+Num+0", ID_VIEW_ZOOM_RESET);
    AfxRegisterAccelerator(IDR_MAINFRAME, "Ctrl+F", ID_EDIT_FIND);
    AfxRegisterAccelerator(IDR_MAINFRAME, "Alt+Left", ID_GO_BACK);
    AfxRegisterAccelerator(IDR_MAINFRAME, "Alt+Right", ID_GO_FORWARD);
    AfxRegisterAccelerator(IDR_MAINFRAME, "F11", ID_VIEW_FULL_SCREEN);
    AfxRegisterWindowKey(IDR_MAINFRAME, "Esc", ID_VIEW_LEAVE_FULL_SCREEN);
    AfxRegisterAccelerator(IDR_MAINFRAME, "Ctrl+Shift+L", ID_SIGN_IN);

    DialogTemplate about;
    about.caption = u"About ORVANE";
    about.fontFace = u"MS Shell Dlg";
    about.fontPointSize = 8;
    about.cx = 251;
    about.cy = 129;
    about.items = {
        {DialogItem::Icon, 1, {14, 14, 14 + 21, 14 + 20}, u"", IDR_MAINFRAME},
        {DialogItem::Static, 2, {42, 14, 42 + 114, 14 + 8}, u"Tessera, Version 1.0"},
        {DialogItem::DefPushButton, IDOK, {194, 108, 194 + 50, 108 + 14}, u"OK"},
    };
    AfxRegisterDialogResource(IDD_ABOUTBOX, std::move(about));
}
