#include "frame/TesseraDoc.h"

IMPLEMENT_DYNCREATE(CTesseraDoc, CDocument)

BOOL CTesseraDoc::OnNewDocument() {
    if (!CDocument::OnNewDocument())
        return FALSE;
    SetTitle(u"ORVANE");
    return TRUE;
}
