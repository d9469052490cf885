// The view fills the frame's client area and keeps the browser's window (its sibling)
// sized to it; it draws nothing itself, and its print commands print the browser's page.
#pragma once

#include "platform/DocView.h"

class CTesseraView : public CView {
    DECLARE_DYNCREATE(CTesseraView)
public:
    void OnDraw(CDC* pDC) override;
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
    void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    void OnFilePrint() override;
    void OnFilePrintPreview() override;

    void OnSize(UINT nType, int cx, int cy) override;
    void OnNcPaint() override;
};

// Where the browser's window goes for a view client area of width × height, in the
// frame's client coordinates: over the view exactly, so that the page's viewport is the
// client area, its edges and scroll bars in sight, maximized, restored or fullscreen.
CRect BrowserRectForView(int width, int height);
