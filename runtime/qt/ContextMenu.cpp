#include "runtime/qt/ContextMenu.h"

#include <QMenu>
#include <QTimer>
#include <QWebEngineContextMenuRequest>
#include <QWebEngineView>
#include <memory>
#include <vector>

#include "platform/QtString.h"
#include "runtime/qt/Browser.h"
#include "runtime/qt/Page.h"

namespace cefqt {
namespace {

constexpr int kSeparatorId = -1;

// What the target was, read once while the engine's request is valid.
class ContextMenuParams : public CefContextMenuParams {
public:
    explicit ContextMenuParams(const QWebEngineContextMenuRequest* request)
        : m_flags(ContextMenuTypeFlags(request)) {
        if (!request)
            return;
        m_x = request->position().x();
        m_y = request->position().y();
        m_linkUrl = ToU16String(request->linkUrl().toString());
        m_sourceUrl = ToU16String(request->mediaUrl().toString());
        m_selection = ToU16String(request->selectedText());
        m_editable = request->isContentEditable();
        m_editFlags = EditStateFlagsOf(request->editFlags());
    }
    int GetXCoord() override { return m_x; }
    int GetYCoord() override { return m_y; }
    TypeFlags GetTypeFlags() override { return static_cast<TypeFlags>(m_flags); }
    CefString GetLinkUrl() override { return m_linkUrl; }
    CefString GetSourceUrl() override { return m_sourceUrl; }
    CefString GetSelectionText() override { return m_selection; }
    bool IsEditable() override { return m_editable; }
    EditStateFlags GetEditStateFlags() override { return static_cast<EditStateFlags>(m_editFlags); }

private:
    static int EditStateFlagsOf(QWebEngineContextMenuRequest::EditFlags flags) {
        const std::pair<QWebEngineContextMenuRequest::EditFlag, int> kFlags[] = {
            {QWebEngineContextMenuRequest::CanUndo, CM_EDITFLAG_CAN_UNDO},
            {QWebEngineContextMenuRequest::CanRedo, CM_EDITFLAG_CAN_REDO},
            {QWebEngineContextMenuRequest::CanCut, CM_EDITFLAG_CAN_CUT},
            {QWebEngineContextMenuRequest::CanCopy, CM_EDITFLAG_CAN_COPY},
            {QWebEngineContextMenuRequest::CanPaste, CM_EDITFLAG_CAN_PASTE},
            {QWebEngineContextMenuRequest::CanDelete, CM_EDITFLAG_CAN_DELETE},
            {QWebEngineContextMenuRequest::CanSelectAll, CM_EDITFLAG_CAN_SELECT_ALL},
        };
        int out = CM_EDITFLAG_NONE;
        for (const auto& [flag, cef] : kFlags) {
            if (flags.testFlag(flag))
                out |= cef;
        }
        return out;
    }

    int m_flags;
    int m_editFlags = CM_EDITFLAG_NONE;
    int m_x = 0, m_y = 0;
    CefString m_linkUrl, m_sourceUrl, m_selection;
    bool m_editable = false;
    IMPLEMENT_REFCOUNTING(ContextMenuParams);
};

// The entries of one menu, in order.
class MenuModel : public CefMenuModel {
public:
    struct Item {
        int commandId;
        CefString label;
        bool enabled = true;
    };
    bool Clear() override {
        m_items.clear();
        return true;
    }
    int GetCount() override { return static_cast<int>(m_items.size()); }
    bool AddItem(int commandId, const CefString& label) override {
        m_items.push_back({commandId, label});
        return true;
    }
    bool AddSeparator() override {
        m_items.push_back({kSeparatorId, CefString()});
        return true;
    }
    int GetCommandIdAt(int index) override { return valid(index) ? m_items[index].commandId : -1; }
    CefString GetLabelAt(int index) override {
        return valid(index) ? m_items[index].label : CefString();
    }
    bool SetEnabled(int commandId, bool enabled) override {
        bool found = false;
        for (Item& item : m_items) {
            if (item.commandId == commandId && commandId != kSeparatorId) {
                item.enabled = enabled;
                found = true;
            }
        }
        return found;
    }
    bool IsEnabled(int commandId) override {
        for (const Item& item : m_items) {
            if (item.commandId == commandId && commandId != kSeparatorId)
                return item.enabled;
        }
        return false;
    }
    const std::vector<Item>& items() const { return m_items; }

private:
    bool valid(int index) const { return index >= 0 && index < static_cast<int>(m_items.size()); }
    std::vector<Item> m_items;
    IMPLEMENT_REFCOUNTING(MenuModel);
};

// The engine's standard entries for the target, as numbered commands.
void AddEngineEntries(QWebEngineView* view, MenuModel* model) {
    std::unique_ptr<QMenu> standard(view->createStandardContextMenu());
    for (QAction* action : standard->actions()) {
        if (action->isSeparator()) {
            model->AddSeparator();
            continue;
        }
        for (int wa = 0; wa < QWebEnginePage::WebActionCount; ++wa) {
            if (view->pageAction(static_cast<QWebEnginePage::WebAction>(wa)) == action) {
                model->AddItem(kEngineCommandFirst + wa, ToU16String(action->text()));
                break;
            }
        }
    }
}

bool IsEngineCommand(int commandId) {
    return commandId >= kEngineCommandFirst &&
           commandId < kEngineCommandFirst + QWebEnginePage::WebActionCount;
}

// The engine's action for a command the runtime carries out itself; NoWebAction for none.
QWebEnginePage::WebAction ActionFor(int commandId) {
    if (IsEngineCommand(commandId))
        return static_cast<QWebEnginePage::WebAction>(commandId - kEngineCommandFirst);
    switch (commandId) {
        case MENU_ID_UNDO:
            return QWebEnginePage::Undo;
        case MENU_ID_REDO:
            return QWebEnginePage::Redo;
        case MENU_ID_CUT:
            return QWebEnginePage::Cut;
        case MENU_ID_COPY:
            return QWebEnginePage::Copy;
        case MENU_ID_PASTE:
            return QWebEnginePage::Paste;
        case MENU_ID_SELECT_ALL:
            return QWebEnginePage::SelectAll;
        default:
            return QWebEnginePage::NoWebAction;
    }
}

}  // namespace

int ContextMenuTypeFlags(const QWebEngineContextMenuRequest* request) {
    int flags = CM_TYPEFLAG_PAGE;
    if (!request)
        return flags;
    if (!request->linkUrl().isEmpty())
        flags |= CM_TYPEFLAG_LINK;
    if (request->mediaType() != QWebEngineContextMenuRequest::MediaTypeNone)
        flags |= CM_TYPEFLAG_MEDIA;
    if (!request->selectedText().isEmpty())
        flags |= CM_TYPEFLAG_SELECTION;
    if (request->isContentEditable())
        flags |= CM_TYPEFLAG_EDITABLE;
    return flags;
}

void ShowContextMenu(BrowserImpl* browser, QWebEngineView* view,
                     const QWebEngineContextMenuRequest* request, const QPoint& globalPos) {
    if (browser->isClosed())
        return;
    CefRefPtr<CefClient> client = browser->client();
    CefRefPtr<CefContextMenuHandler> handler = client ? client->GetContextMenuHandler() : nullptr;
    CefRefPtr<CefContextMenuParams> params = new ContextMenuParams(request);
    CefRefPtr<MenuModel> model = new MenuModel;
    if (request)
        AddEngineEntries(view, model.get());  // the engine offers entries for a target it described
    CefRefPtr<CefBrowser> self = browser;
    CefRefPtr<CefFrame> frame = browser->GetMainFrame();
    if (handler)
        handler->OnBeforeContextMenu(self, frame, params, model.get());
    if (model->GetCount() == 0)
        return;  // the client wants no menu

    auto* menu = new QMenu(view);
    for (const MenuModel::Item& item : model->items()) {
        if (item.commandId == kSeparatorId) {
            menu->addSeparator();
            continue;
        }
        // Labels keep their '&': it marks the mnemonic.
        QAction* action = menu->addAction(ToQString(item.label.ToString16()));
        int commandId = item.commandId;
        const QWebEnginePage::WebAction webAction = ActionFor(commandId);
        action->setEnabled(item.enabled && (!IsEngineCommand(commandId) ||
                                            view->pageAction(webAction)->isEnabled()));
        QObject::connect(action, &QAction::triggered, view, [=] {
            if (browser->isClosed())
                return;
            bool claimed =
                handler && handler->OnContextMenuCommand(self, frame, params, commandId, 0);
            if (!claimed && webAction != QWebEnginePage::NoWebAction && browser->page())
                browser->page()->triggerAction(webAction);
        });
    }
    // Dismissed after a chosen entry has run: the menu hides before it triggers. The
    // menu goes however it was hidden.
    QObject::connect(menu, &QMenu::aboutToHide, view, [=] {
        menu->deleteLater();
        QTimer::singleShot(0, view, [=] {
            if (handler && !browser->isClosed())
                handler->OnContextMenuDismissed(self, frame);
        });
    });
    menu->popup(globalPos);
}

}  // namespace cefqt
