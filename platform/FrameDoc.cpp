// The document side of frame windows: creation from a resource with a creation context,
// the view over the client area, titles, command routing and accelerators.
#include <QKeyEvent>
#include <QKeySequence>
#include <QWidget>

#include <QApplication>

#include "platform/DocView.h"
#include "platform/FrameWnd.h"
#include "platform/VisualManager.h"

namespace {

struct Accelerator {
    QKeySequence keys;
    UINT command;
};

using AcceleratorTableMap = std::map<UINT, std::vector<Accelerator>>;

AcceleratorTableMap& AcceleratorTables() {
    static AcceleratorTableMap tables;
    return tables;
}

// Keys taken before the widget with the focus sees them (AfxRegisterWindowKey).
AcceleratorTableMap& WindowKeyTables() {
    static AcceleratorTableMap tables;
    return tables;
}

UINT FindIn(const AcceleratorTableMap& tables, UINT nTableId, const QKeyEvent* pKey) {
    auto table = tables.find(nTableId);
    if (!pKey || pKey->type() != QEvent::KeyPress || table == tables.end())
        return 0;
    const QKeySequence pressed(pKey->keyCombination());
    for (const Accelerator& accel : table->second)
        if (accel.keys == pressed)
            return accel.command;
    return 0;
}

// Sends a key's command to the frame, unless the frame's update handler disables it now:
// then the key goes on as if the table did not have it. True when the key was taken.
bool SendCommand(CFrameWnd* frame, UINT command) {
    if (command == 0)
        return false;
    CCmdUI state(command);
    frame->OnUpdateCommand(&state);
    if (!state.m_bEnabled)
        return false;
    frame->SendMessage(WM_COMMAND, command, 0);
    return true;
}

// Turns the keys of an accelerator table into commands for one frame. It watches the
// frame's widget, so it sees every key that reaches the frame: keys pressed in its
// children and keys a page in the browser left unhandled.
class AcceleratorFilter : public QObject {
public:
    AcceleratorFilter(CFrameWnd* frame, UINT nTableId, QWidget* widget)
        : QObject(widget), m_frame(frame), m_nTableId(nTableId) {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        return SendCommand(m_frame, AfxFindAccelerator(m_nTableId, static_cast<QKeyEvent*>(event)));
    }

private:
    CFrameWnd* m_frame;
    UINT m_nTableId;
};

// The window keys of a table: taken from every key press inside the frame's window before
// the widget with the focus (a page, which keeps some keys such as Esc to itself) sees it.
class WindowKeyFilter : public QObject {
public:
    WindowKeyFilter(CFrameWnd* frame, UINT nTableId, QWidget* window)
        : QObject(window), m_frame(frame), m_nTableId(nTableId), m_window(window) {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType() ||
            static_cast<QWidget*>(watched)->window() != m_window)
            return false;
        return SendCommand(m_frame,
                           FindIn(WindowKeyTables(), m_nTableId, static_cast<QKeyEvent*>(event)));
    }

private:
    CFrameWnd* m_frame;
    UINT m_nTableId;
    QWidget* m_window;  // the filter's parent
};

}  // namespace

const CRuntimeClass CFrameWnd::classCFrameWnd = {"CFrameWnd", nullptr, nullptr};
const CRuntimeClass CFrameWndEx::classCFrameWndEx = {"CFrameWndEx", nullptr,
                                                     &CFrameWnd::classCFrameWnd};

void AfxRegisterAccelerator(UINT nTableId, const char* keys, UINT nCommand) {
    AcceleratorTables()[nTableId].push_back({QKeySequence(QString::fromLatin1(keys)), nCommand});
}

void AfxRegisterWindowKey(UINT nTableId, const char* keys, UINT nCommand) {
    WindowKeyTables()[nTableId].push_back({QKeySequence(QString::fromLatin1(keys)), nCommand});
}

UINT AfxFindAccelerator(UINT nTableId, const QKeyEvent* pKey) {
    return FindIn(AcceleratorTables(), nTableId, pKey);
}

BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd,
                          CCreateContext* pContext) {
    m_nIDHelp = nIDResource;
    CString title = AfxLoadString(nIDResource);
    if (!Create(nullptr, title.c_str(), dwDefaultStyle, CRect(), pParentWnd, pContext))
        return FALSE;

    // The accelerator table of the same resource works wherever the focus is inside the
    // frame, the browser's window included.
    if (AcceleratorTables().count(nIDResource))
        new AcceleratorFilter(this, nIDResource, m_hWnd);  // the window's
    if (WindowKeyTables().count(nIDResource))
        new WindowKeyFilter(this, nIDResource, m_hWnd);  // the window's
    if (auto* app = dynamic_cast<CWinAppEx*>(AfxGetApp()))
        app->PreLoadState();
    return TRUE;
}

int CFrameWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    auto* context = static_cast<CCreateContext*>(lpCreateStruct->lpCreateParams);
    if (!OnCreateClient(lpCreateStruct, context))
        return -1;
    return 0;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT /*lpcs*/, CCreateContext* pContext) {
    if (pContext && pContext->m_pNewViewClass)
        return CreateView(pContext) != nullptr ? TRUE : FALSE;
    return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* pContext) {
    std::unique_ptr<CCmdTarget> object(pContext->m_pNewViewClass->CreateObject());
    auto* view = dynamic_cast<CView*>(object.get());
    if (!view)
        return nullptr;
    view->m_pDocument = pContext->m_pCurrentDoc;
    CRect client;
    GetClientRect(&client);
    if (!view->CreateEx(0, nullptr, WS_CHILD | WS_VISIBLE, client, this, 0, pContext))
        return nullptr;
    object.release();  // the view now belongs to its window
    view->m_bAutoDelete = TRUE;
    m_pViewActive = view;
    return view;
}

void CFrameWnd::InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible) {
    if (m_pViewActive)
        m_pViewActive->OnInitialUpdate();
    OnUpdateFrameTitle(TRUE);
    (void)pDoc;
    if (bMakeVisible)
        ShowWindow(SW_SHOW);
}

void CFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
    CDocument* doc = m_pViewActive ? m_pViewActive->GetDocument() : nullptr;
    CString title = AfxLoadString(m_nIDHelp);
    if (bAddToTitle && doc && !doc->GetTitle().empty())
        title = doc->GetTitle() + u" - " + title;
    SetWindowText(title);
}

void CFrameWnd::RecalcLayout() {
    if (!m_pViewActive || !m_pViewActive->m_hWnd)
        return;
    CRect client;
    GetClientRect(&client);
    m_pViewActive->MoveWindow(0, 0, client.Width(), client.Height());
}

void CFrameWnd::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    if (nType != SIZE_MINIMIZED)
        RecalcLayout();
}

BOOL CFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    // Commands go to the active view first, then to the application.
    if (m_pViewActive && m_pViewActive->OnCommand(wParam, lParam))
        return TRUE;
    if (HIWORD(wParam) == 0 && AfxGetApp() && AfxGetApp()->OnCmdMsg(LOWORD(wParam)))
        return TRUE;
    return FALSE;
}

void CFrameWnd::PostNcDestroy() {
    if (m_bAutoDelete)
        delete this;
}
