// The main window: a skinned frame holding the view and, beside it, the browser; its
// commands (about page, application looks) and fixed title.
#pragma once

#include <memory>
#include "frame/FullScreen.h"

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

private:
    // Carries out a step of the fullscreen requests.
    void FullScreenStep(const FullScreenRequests::Step& step);
    // The notice that the storage is kept in memory only, when it is.
    void ShowStorageNotice();

    CRect m_rcFirstRestore;     // where the first restore puts a window made to fit the screen
    double m_dStartZoom = 1.0;  // the main browser's zoom factor at start, from the settings
    FullScreenRequests m_fullScreen;
    std::unique_ptr<CNoticeBar> m_pStorageNotice;
};
