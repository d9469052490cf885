// The application object: start-up of every process, the runtime entry, exit.
#pragma once

#include "platform/WinApp.h"
#include "runtime/cef_app.h"

class SimpleApp;

class CTesseraApp : public CWinAppEx {
public:
    CTesseraApp();

    BOOL InitApplication() override;
    BOOL InitInstance() override;
    int ExitInstance() override;
    void PreLoadState() override;
    BOOL OnCmdMsg(UINT nID) override;
    void OnTerminateSignal() override;
    void OnAppAbout();

    // The chosen application look (command ids 210 to 218).
    UINT m_nApplicationLook = 0;

protected:
    // Creates the main window once the runtime runs; returns InitInstance's result.
    virtual BOOL InitMainWindow();
};

extern CTesseraApp theApp;
