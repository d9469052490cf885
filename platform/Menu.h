// Menus: a list of command items shown as a pop-up menu. A window's system menu holds the
// window-state commands (restore, move, size, minimize, maximize, close); the command
// chosen from it reaches the window as WM_SYSCOMMAND.
#pragma once

#include <vector>

#include "platform/Types.h"

class CWnd;

// Item flags
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_SEPARATOR = 0x0800;
// HIWORD of WM_INITMENUPOPUP's lParam and WM_UNINITMENUPOPUP's lParam for the system menu.
constexpr UINT MF_SYSMENU = 0x2000;

// TrackPopupMenu flags
constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_NONOTIFY = 0x0080;
constexpr UINT TPM_RETURNCMD = 0x0100;

class CMenu {
public:
    CMenu() = default;
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    BOOL AppendMenu(UINT nFlags, UINT nIDNewItem = 0, const char16_t* lpszNewItem = nullptr);
    // Inserts an item before the item with the command id nBefore (MF_BYCOMMAND); false
    // when there is none.
    BOOL InsertMenu(UINT nBefore, UINT nFlags, UINT nIDNewItem = 0,
                    const char16_t* lpszNewItem = nullptr);
    // Gives the item with the command id nID new flags, id and text; false for no such item.
    BOOL ModifyMenu(UINT nID, UINT nFlags, UINT nIDNewItem, const char16_t* lpszNewItem);
    // The previous check state (MF_CHECKED or MF_UNCHECKED), or -1 for no such item.
    UINT CheckMenuItem(UINT nIDCheckItem, UINT nCheck);
    // The item's text; empty for no such item.
    CString GetMenuString(UINT nID) const;
    // The previous state (MF_ENABLED, MF_GRAYED or MF_DISABLED), or -1 for no such item.
    UINT EnableMenuItem(UINT nIDEnableItem, UINT nEnable);
    int GetMenuItemCount() const { return static_cast<int>(m_items.size()); }
    // 0 for a separator, -1 (as UINT) past the end.
    UINT GetMenuItemID(int nPos) const;
    UINT GetMenuState(UINT nID) const;
    void RemoveAll() { m_items.clear(); }

    // Shows the menu at the screen point until the user chooses or dismisses it. The
    // owner hears WM_INITMENUPOPUP before and WM_UNINITMENUPOPUP after. With
    // TPM_RETURNCMD the chosen id is returned (0 for none); otherwise the choice is posted
    // to the owner (WM_SYSCOMMAND for a system menu, WM_COMMAND else) and the result is
    // nonzero.
    BOOL TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, const RECT* lpRect = nullptr);

    // Set for a window's system menu.
    BOOL m_bSystemMenu = FALSE;

private:
    struct Item {
        UINT flags;
        UINT id;
        CString text;
    };
    std::vector<Item> m_items;
};

// The entries of a window's system menu, in order (a separator before Close).
void AfxFillSystemMenu(CMenu& menu);
// Enables the entries that apply to a window in that state, as the platform does before
// showing the system menu.
void AfxUpdateSystemMenu(CMenu& menu, BOOL bZoomed, BOOL bIconic);
