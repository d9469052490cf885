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

// The application's string table.
const std::map<UINT, CString>& ResourceStrings();
// Registers the string table and the icon with the platform.
void RegisterResources();
