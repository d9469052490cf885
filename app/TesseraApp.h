// The application object: start-up of every process, the runtime entry, exit.
#pragma once

#include <memory>
#include <string>

#include "platform/WinApp.h"
#include "runtime/cef_app.h"

class CFolderLock;
class SimpleApp;

class CTesseraApp : public CWinAppEx {
public:
    CTesseraApp();
    ~CTesseraApp() override;

    BOOL InitApplication() override;
    BOOL InitInstance() override;
    int ExitInstance() override;
    void PreLoadState() override;
    BOOL OnCmdMsg(UINT nID) override;
    void OnTerminateSignal() override;
    void OnAppAbout();

    // The chosen application look (command ids 210 to 218).
    UINT m_nApplicationLook = 0;
    // The storage folder the runtime could not write, so that it keeps nothing on disk this
    // run; empty while the storage is kept (or none was asked for).
    CString m_strUnsavedStorage;

protected:
    // Creates the main window once the runtime runs; returns InitInstance's result.
    virtual BOOL InitMainWindow();

    // One client per storage folder. True when this process may go on: it holds the
    // folder now (or no lock can be kept there). False when another client holds it: that
    // client has been asked to come to the front, and this start ends.
    BOOL ClaimStorageFolder(const CString& cachePath);
    // Brings the main window to the front, back from minimized, as a second start asks.
    void ActivateMainWindow();
    // A second start's request: to the front, and signed in with the login it carries.
    void OnActivationRequest(const std::string& payload);
    // Once the runtime runs: says on standard error when the storage asked for is kept in
    // memory only (m_strUnsavedStorage), and removes the partial downloads of a previous
    // run.
    void CheckStorage(const CString& cachePath);

private:
    std::unique_ptr<CFolderLock> m_storageLock;
};

extern CTesseraApp theApp;
