// The main window: a skinned frame holding the view and, beside it, the browser; its
// commands (about page, application looks) and fixed title.
#pragma once

#include <memory>
#include <optional>

#include "frame/FullScreen.h"
#include "frame/StartAddress.h"
#include "frame/Station.h"
#include "platform/BarBand.h"
#include "platform/DocView.h"
#include "platform/DownloadBar.h"
#include "platform/VisualManager.h"
#include "skin/SkinFrameWnd.h"

// Command ids of the frame.
constexpr UINT ID_SKIN_ABOUT = 10;
constexpr UINT ID_VIEW_CUSTOMIZE = 126;
constexpr UINT ID_VIEW_APPLOOK_WIN_2000 = 210;
constexpr UINT ID_VIEW_APPLOOK_OFF_XP = 211;
constexpr UINT ID_VIEW_APPLOOK_WIN_XP = 212;
constexpr UINT ID_VIEW_APPLOOK_OFF_2003 = 213;
constexpr UINT ID_VIEW_APPLOOK_VS_2005 = 214;
constexpr UINT ID_VIEW_APPLOOK_OFF_2007_BLUE = 215;
constexpr UINT ID_VIEW_APPLOOK_OFF_2007_BLACK = 216;
constexpr UINT ID_VIEW_APPLOOK_OFF_2007_SILVER = 217;
constexpr UINT ID_VIEW_APPLOOK_OFF_2007_AQUA = 218;

// The look a look command selects.
struct ApplicationLook {
    VisualManager manager;
    int office2007Style;  // only for Office 2007
};
// The look of command id 210 to 218; false for any other id.
bool ApplicationLookFor(UINT nID, ApplicationLook* look);

// The settings value that keeps the main window's page zoom between runs, in percent.
inline constexpr char16_t kZoomSetting[] = u"ZoomPercent";

// The about button: a caption button left of the system buttons whose click loads the
// portal's about page.
extern const CaptionButton kAboutButton;

// A window asked for larger than the screen's free area fills that area (the window system
// makes none larger than its screen); its first restore gives it four fifths of the area in
// each dimension that did not fit, but no less than the window's smallest size, centred.
// rcRestore is empty for a window that fits.
struct WindowFit {
    CRect rcWindow;
    CRect rcRestore;
};
WindowFit FitToWorkArea(const CRect& rcRequested, const CRect& rcWorkArea, SIZE minimum = {});

class CMainFrame : public CSkinFrameWnd {
    DECLARE_DYNCREATE(CMainFrame)
public:
    CMainFrame();
    ~CMainFrame() override;

    // The connectivity probe: can the probe address be reached?
    virtual BOOL CheckInternetConnection();

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnUpdateCommand(CCmdUI* pCmdUI) override;
    void OnUpdateFrameTitle(BOOL bAddToTitle) override;

    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnApplicationLook(UINT id);
    void OnUpdateApplicationLook(CCmdUI* pCmdUI);
    void OnViewCustomize();
    // The commands of the keys (reload, zoom, find, back, forward) on the main browser;
    // the zoom is stored. False for other ids and while there is no browser.
    BOOL OnBrowserCommand(UINT id);
    // The band the bars of the browser's area are drawn on: the caption's middle, from the
    // skin's art for the pixel ratio each bar is drawn at.
    static BarBand CaptionBand();

    // Signs in with login: the portal's start address, as a login of the command line
    // opens it. stay: keep the login in the keyring for the next starts (true), forget
    // one kept there (false), or leave the keyring as it is (none).
    void SignIn(const Credentials& login, std::optional<bool> stay);
    // Signs out: the kept login goes, and the portal's cookies and storage; the start page
    // shows.
    void SignOut();
    BOOL IsSignedIn() const { return m_bSignedIn; }
    // The sign-in dialog; signs in with what it gets.
    void OnSignIn();
    // The start at login: the user's autostart entry, written or removed.
    BOOL IsStartedAtLogin() const;
    void SetStartAtLogin(BOOL bStart);
    // The window is shown (maximized): the station's start fullscreen follows.
    void OnShown();

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnSysCommand(UINT nID, LPARAM lParam) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnMove(int x, int y) override;
    void OnDestroy() override;

    // The station's settings as read at start.
    const StationSettings& Station() const { return m_station; }

private:
    // The system menu's items of the client: "Start at login" and "Sign in…" or "Sign
    // out", above Close.
    void UpdateSystemMenu();
    // Holds the screen on while the main browser plays video in a shown, not minimized
    // window.
    void UpdateScreenKeeper();
    // Keeps the window's rectangle while it is restored, for the next start.
    void NoteRestoredRect();
    // Carries out a step of the fullscreen requests.
    void FullScreenStep(const FullScreenRequests::Step& step);
    // The notice that the storage is kept in memory only, when it is.
    void ShowStorageNotice();

    CRect m_rcFirstRestore;     // where the first restore puts a window made to fit the screen
    double m_dStartZoom = 1.0;  // the main browser's zoom factor at start, from the settings
    FullScreenRequests m_fullScreen;
    std::unique_ptr<CNoticeBar> m_pStorageNotice;
    StationSettings m_station;
    CRect m_rcLastRestored;         // the latest rectangle of the restored window
    BOOL m_bMaximizedOnce = FALSE;  // shown maximized, as it starts
    BOOL m_bSignedIn = FALSE;
    BOOL m_bSignInShown = FALSE;        // the sign-in dialog is open
    BOOL m_bVideoPlaying = FALSE;       // in the main browser
    BOOL m_bPopupVideoPlaying = FALSE;  // in a window of the portal's own
};
