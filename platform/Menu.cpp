#include "platform/Menu.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QPointer>
#include <QWidget>

#include "platform/ModalLoop.h"
#include "platform/QtString.h"
#include "platform/Wnd.h"
#include "platform/WndWidget.h"

BOOL CMenu::AppendMenu(UINT nFlags, UINT nIDNewItem, const char16_t* lpszNewItem) {
    m_items.push_back(Item{nFlags, (nFlags & MF_SEPARATOR) ? 0u : nIDNewItem,
                           lpszNewItem ? CString(lpszNewItem) : CString()});
    return TRUE;
}

BOOL CMenu::InsertMenu(UINT nBefore, UINT nFlags, UINT nIDNewItem, const char16_t* lpszNewItem) {
    for (auto it = m_items.begin(); it != m_items.end(); ++it) {
        if ((it->flags & MF_SEPARATOR) || it->id != nBefore)
            continue;
        m_items.insert(it, Item{nFlags, (nFlags & MF_SEPARATOR) ? 0u : nIDNewItem,
                                lpszNewItem ? CString(lpszNewItem) : CString()});
        return TRUE;
    }
    return FALSE;
}

BOOL CMenu::ModifyMenu(UINT nID, UINT nFlags, UINT nIDNewItem, const char16_t* lpszNewItem) {
    for (Item& item : m_items) {
        if ((item.flags & MF_SEPARATOR) || item.id != nID)
            continue;
        item = Item{nFlags, nIDNewItem, lpszNewItem ? CString(lpszNewItem) : CString()};
        return TRUE;
    }
    return FALSE;
}

UINT CMenu::CheckMenuItem(UINT nIDCheckItem, UINT nCheck) {
    for (Item& item : m_items) {
        if ((item.flags & MF_SEPARATOR) || item.id != nIDCheckItem)
            continue;
        const UINT previous = item.flags & MF_CHECKED;
        item.flags = (item.flags & ~MF_CHECKED) | (nCheck & MF_CHECKED);
        return previous;
    }
    return static_cast<UINT>(-1);
}

CString CMenu::GetMenuString(UINT nID) const {
    for (const Item& item : m_items)
        if (!(item.flags & MF_SEPARATOR) && item.id == nID)
            return item.text;
    return CString();
}

UINT CMenu::EnableMenuItem(UINT nIDEnableItem, UINT nEnable) {
    for (Item& item : m_items) {
        if ((item.flags & MF_SEPARATOR) || item.id != nIDEnableItem)
            continue;
        const UINT previous = item.flags & (MF_GRAYED | MF_DISABLED);
        item.flags =
            (item.flags & ~(MF_GRAYED | MF_DISABLED)) | (nEnable & (MF_GRAYED | MF_DISABLED));
        return previous;
    }
    return static_cast<UINT>(-1);
}

UINT CMenu::GetMenuItemID(int nPos) const {
    if (nPos < 0 || nPos >= GetMenuItemCount())
        return static_cast<UINT>(-1);
    return m_items[static_cast<size_t>(nPos)].id;
}

UINT CMenu::GetMenuState(UINT nID) const {
    for (const Item& item : m_items)
        if (!(item.flags & MF_SEPARATOR) && item.id == nID)
            return item.flags;
    return static_cast<UINT>(-1);
}

BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, const RECT* /*lpRect*/) {
    if (!pWnd || !pWnd->GetSafeHwnd() || m_items.empty() || AfxIsClosePending())
        return FALSE;
    QPointer<QWidget> owner(pWnd->GetSafeHwnd());
    const LPARAM sysFlag = m_bSystemMenu ? static_cast<LPARAM>(MF_SYSMENU) << 16 : 0;
    const WPARAM handle = reinterpret_cast<WPARAM>(this);
    const bool notify = !(nFlags & TPM_NONOTIFY);

    if (notify)
        pWnd->SendMessage(WM_INITMENUPOPUP, handle, MAKELPARAM(0, m_bSystemMenu ? TRUE : FALSE));
    if (!owner)
        return FALSE;
    if (m_bSystemMenu)
        AfxUpdateSystemMenu(*this, pWnd->IsZoomed(), pWnd->IsIconic());

    QMenu menu;
    for (const Item& item : m_items) {
        if (item.flags & MF_SEPARATOR) {
            menu.addSeparator();
            continue;
        }
        // The platform's entry text and Qt's agree: '&' marks the mnemonic, a tab the shortcut.
        QAction* action = menu.addAction(ToQString(item.text));
        action->setData(item.id);
        action->setEnabled(!(item.flags & (MF_GRAYED | MF_DISABLED)));
        if (item.flags & MF_CHECKED) {
            action->setCheckable(true);
            action->setChecked(true);
        }
    }
    QAction* chosen = nullptr;
    {
        CModalLoop loop([&menu] { menu.close(); });
        chosen = menu.exec(QPoint(x, y));
    }
    const UINT id = chosen ? chosen->data().toUInt() : 0;

    // The owner may have gone while the menu was open.
    CWnd* target = owner ? CWnd::FromHandle(owner) : nullptr;
    if (!target)
        return FALSE;
    if (notify)
        target->SendMessage(WM_UNINITMENUPOPUP, handle, sysFlag);
    if (nFlags & TPM_RETURNCMD)
        return static_cast<BOOL>(id);
    if (id != 0)
        target->PostMessage(m_bSystemMenu ? WM_SYSCOMMAND : WM_COMMAND, id,
                            m_bSystemMenu ? MAKELPARAM(x, y) : 0);
    return TRUE;
}

namespace {

CString SystemMenuText(const char* text) {
    return ToU16String(QCoreApplication::translate("SystemMenu", text));
}

}  // namespace

void AfxFillSystemMenu(CMenu& menu) {
    menu.RemoveAll();
    menu.m_bSystemMenu = TRUE;
    menu.AppendMenu(MF_STRING, SC_RESTORE,
                    SystemMenuText(QT_TRANSLATE_NOOP("SystemMenu", "&Restore")).c_str());
    menu.AppendMenu(MF_STRING, SC_MOVE,
                    SystemMenuText(QT_TRANSLATE_NOOP("SystemMenu", "&Move")).c_str());
    menu.AppendMenu(MF_STRING, SC_SIZE,
                    SystemMenuText(QT_TRANSLATE_NOOP("SystemMenu", "&Size")).c_str());
    menu.AppendMenu(MF_STRING, SC_MINIMIZE,
                    SystemMenuText(QT_TRANSLATE_NOOP("SystemMenu", "Mi&nimize")).c_str());
    menu.AppendMenu(MF_STRING, SC_MAXIMIZE,
                    SystemMenuText(QT_TRANSLATE_NOOP("SystemMenu", "Ma&ximize")).c_str());
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, SC_CLOSE,
                    SystemMenuText(QT_TRANSLATE_NOOP("SystemMenu", "&Close\tAlt+F4")).c_str());
}

void AfxUpdateSystemMenu(CMenu& menu, BOOL bZoomed, BOOL bIconic) {
    const BOOL restored = !bZoomed && !bIconic;
    auto state = [](BOOL enabled) { return enabled ? MF_ENABLED : MF_GRAYED; };
    menu.EnableMenuItem(SC_RESTORE, state(!restored));
    // Where the window system alone places windows, only it moves them (by the caption).
    menu.EnableMenuItem(SC_MOVE, state(restored && !AfxWindowSystemPlacesWindows()));
    menu.EnableMenuItem(SC_SIZE, state(restored));
    menu.EnableMenuItem(SC_MINIMIZE, state(!bIconic));
    menu.EnableMenuItem(SC_MAXIMIZE, state(!bZoomed));
    menu.EnableMenuItem(SC_CLOSE, MF_ENABLED);
}
