#include "frame/TesseraView.h"

#include "browser/SimpleHandler.h"
#include "platform/FrameWnd.h"

IMPLEMENT_DYNCREATE(CTesseraView, CView)

namespace {

CefRefPtr<CefBrowser> MainBrowser() {
    return g_browserClient ? g_browserClient->GetMainBrowser() : nullptr;
}

}  // namespace

CRect BrowserRectForView(int width, int height) {
    // The browser's window has no border of its own here: an overhang past the client
    // area would hide the page's edges and its scroll bars under the frame.
    return CRect(0, 0, width, height);
}

void CTesseraView::OnDraw(CDC* /*pDC*/) {}

BOOL CTesseraView::OnPreparePrinting(CPrintInfo* pInfo) {
    return DoPreparePrinting(pInfo);
}
void CTesseraView::OnBeginPrinting(CDC* /*pDC*/, CPrintInfo* /*pInfo*/) {}
void CTesseraView::OnEndPrinting(CDC* /*pDC*/, CPrintInfo* /*pInfo*/) {}

// The view itself has nothing to print: the page is the browser's, so printing goes there
// (the browser asks for the printer itself).
void CTesseraView::OnFilePrint() {
    if (CefRefPtr<CefBrowser> browser = MainBrowser())
        browser->GetHost()->Print();
}

void CTesseraView::OnFilePrintPreview() {
    if (CefRefPtr<CefBrowser> browser = MainBrowser())
        browser->GetHost()->PrintPreview();
}

void CTesseraView::OnSize(UINT nType, int cx, int cy) {
    CView::OnSize(nType, cx, cy);
    CefRefPtr<CefBrowser> browser = MainBrowser();
    if (!browser)
        return;
    CRect client;
    GetClientRect(&client);
    CRect target = BrowserRectForView(client.Width(), client.Height());
    HDWP hdwp = BeginDeferWindowPos(1);
    hdwp = DeferWindowPos(hdwp, browser->GetHost()->GetWindowHandle(), nullptr, target.left,
                          target.top, target.Width(), target.Height(), SWP_NOZORDER);
    EndDeferWindowPos(hdwp);
}

void CTesseraView::OnNcPaint() {
    // The view's border is never painted; the browser above it is redrawn instead.
    if (CefRefPtr<CefBrowser> browser = MainBrowser())
        browser->GetHost()->Invalidate(PET_VIEW);
}
