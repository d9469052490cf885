// The main window: a skinned frame holding the view and, beside it, the browser.
#pragma once

#include "platform/DocView.h"
#include "skin/SkinFrameWnd.h"

class CMainFrame : public CSkinFrameWnd {
    DECLARE_DYNCREATE(CMainFrame)
public:
    CMainFrame();
    ~CMainFrame() override;

    // The connectivity probe: can the probe address be reached?
    virtual BOOL CheckInternetConnection();

    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
};
