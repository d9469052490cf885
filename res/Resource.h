// Resource ids of the application.
#pragma once

#include <map>

#include "platform/Types.h"

constexpr UINT IDD_ABOUTBOX = 100;
constexpr UINT IDP_OLE_INIT_FAILED = 100;
constexpr UINT IDS_TOOLBAR_CUSTOMIZE = 125;
constexpr UINT IDR_MAINFRAME = 128;
constexpr UINT IDR_POPUP_EDIT = 119;
constexpr UINT IDS_EDIT_MENU = 306;

// Commands of the keys every browser window answers (besides ID_FILE_PRINT and
// ID_EDIT_FIND, the platform's own).
constexpr UINT ID_VIEW_REFRESH = 32800;
constexpr UINT ID_VIEW_ZOOM_IN = 32801;
constexpr UINT ID_VIEW_ZOOM_OUT = 32802;
constexpr UINT ID_VIEW_ZOOM_RESET = 32803;
constexpr UINT ID_GO_BACK = 32804;
constexpr UINT ID_GO_FORWARD = 32805;

// Commands of the main window's fullscreen: F11 toggles it, Esc leaves it (the key is the
// page's while the window is not fullscreen); the browser client reports a page's element
// going fullscreen and back.
constexpr UINT ID_VIEW_FULL_SCREEN = 32810;
constexpr UINT ID_VIEW_LEAVE_FULL_SCREEN = 32811;
constexpr UINT ID_PAGE_FULL_SCREEN_ON = 32812;
constexpr UINT ID_PAGE_FULL_SCREEN_OFF = 32813;

// Signing in: the sign-in dialog (Ctrl+Shift+L, the local start page's tessera:sign-in
// address) and the system menu's items (multiples of 16, below the platform's own).
constexpr UINT ID_SIGN_IN = 32820;
constexpr UINT IDM_SIGN_IN_OUT = 0x0110;
constexpr UINT IDM_START_AT_LOGIN = 0x0120;
// The browser client reports that the main browser's page started or stopped playing
// video, and that the first of the portal's own windows started or the last one stopped.
constexpr UINT ID_VIDEO_PLAYING_ON = 32825;
constexpr UINT ID_VIDEO_PLAYING_OFF = 32826;
constexpr UINT ID_POPUP_VIDEO_PLAYING_ON = 32827;
constexpr UINT ID_POPUP_VIDEO_PLAYING_OFF = 32828;

// The application's string table.
const std::map<UINT, CString>& ResourceStrings();
// Registers the string table and the icon with the platform.
void RegisterResources();
