#include <QtGlobal>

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
    AfxSetStringTable(&ResourceStrings());
    AfxRegisterIconResource(IDR_MAINFRAME, ":/res/tessera.png");
}
