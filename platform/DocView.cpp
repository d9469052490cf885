#include "platform/DocView.h"

#include <QPageSetupDialog>
#include <QPrinter>

#include "platform/FrameWnd.h"
#include "platform/ModalLoop.h"
#include "platform/System.h"

const CRuntimeClass CDocument::classCDocument = {"CDocument", nullptr, nullptr};
const CRuntimeClass CView::classCView = {"CView", nullptr, nullptr};

// Documents ------------------------------------------------------------------------------

BOOL CDocument::OnNewDocument() {
    DeleteContents();
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CDocument::SetTitle(const CString& title) {
    m_strTitle = title;
    if (m_pFrame)
        m_pFrame->OnUpdateFrameTitle(TRUE);
}

// Views ----------------------------------------------------------------------------------

void CView::OnPaint() {
    OnDraw(nullptr);
}

BOOL CView::DoPreparePrinting(CPrintInfo* pInfo) {
    // The print dialog itself is the printing code's (OnFilePrint); a direct print asks
    // no questions.
    return pInfo != nullptr ? TRUE : FALSE;
}

void CView::OnFilePrint() {
    CPrintInfo info;
    if (!OnPreparePrinting(&info))
        return;
    OnBeginPrinting(nullptr, &info);
    OnDraw(nullptr);
    OnEndPrinting(nullptr, &info);
}

void CView::OnFilePrintPreview() {
    CPrintInfo info;
    info.m_bPreview = TRUE;
    if (!OnPreparePrinting(&info))
        return;
    OnBeginPrinting(nullptr, &info);
    OnEndPrinting(nullptr, &info);
}

BOOL CView::OnCommand(WPARAM wParam, LPARAM /*lParam*/) {
    switch (LOWORD(wParam)) {
        case ID_FILE_PRINT:
        case ID_FILE_PRINT_DIRECT:
            OnFilePrint();
            return TRUE;
        case ID_FILE_PRINT_PREVIEW:
            OnFilePrintPreview();
            return TRUE;
        default:
            return FALSE;
    }
}

void CView::PostNcDestroy() {
    // A view a frame made belongs to its window: it goes when the window goes.
    if (m_bAutoDelete)
        delete this;
}

// Templates ------------------------------------------------------------------------------

CDocTemplate::CDocTemplate(UINT nIDResource, const CRuntimeClass* pDocClass,
                           const CRuntimeClass* pFrameClass, const CRuntimeClass* pViewClass)
    : m_nIDResource(nIDResource),
      m_pDocClass(pDocClass),
      m_pFrameClass(pFrameClass),
      m_pViewClass(pViewClass) {}

CDocTemplate::~CDocTemplate() = default;

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc) {
    std::unique_ptr<CCmdTarget> object(m_pFrameClass ? m_pFrameClass->CreateObject() : nullptr);
    auto* frame = dynamic_cast<CFrameWnd*>(object.get());
    if (!frame)
        return nullptr;
    CCreateContext context;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pCurrentDoc = pDoc;
    context.m_pNewDocTemplate = this;
    context.m_pCurrentFrame = frame;
    // The frame object stays ours until its window exists; then it deletes itself when
    // the window goes.
    if (!frame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW_FRAME, nullptr, &context))
        return nullptr;
    frame->m_bAutoDelete = TRUE;
    object.release();
    pDoc->m_pFrame = frame;
    return frame;
}

CDocument* CDocTemplate::OpenDocumentFile(const char16_t* /*lpszPathName*/) {
    if (!m_pOnlyDoc) {
        std::unique_ptr<CCmdTarget> object(m_pDocClass ? m_pDocClass->CreateObject() : nullptr);
        if (!dynamic_cast<CDocument*>(object.get()))
            return nullptr;
        m_pOnlyDoc.reset(static_cast<CDocument*>(object.release()));
        m_pOnlyDoc->m_pDocTemplate = this;
    }
    CDocument* doc = m_pOnlyDoc.get();
    bool created = false;
    if (!doc->m_pFrame) {
        if (!CreateNewFrame(doc)) {
            m_pOnlyDoc.reset();
            return nullptr;
        }
        created = true;
    }
    if (!doc->OnNewDocument()) {
        if (created)
            doc->m_pFrame->DestroyWindow();
        return nullptr;
    }
    CWinApp* app = AfxGetApp();
    // The application's first frame is its main window; the application shows it.
    bool first = created && app && app->m_pMainWnd == nullptr;
    if (first)
        app->m_pMainWnd = doc->m_pFrame;
    doc->m_pFrame->InitialUpdateFrame(doc, first ? FALSE : TRUE);
    return doc;
}

// Command line and shell commands -----------------------------------------------------------

void CCommandLineInfo::ParseParam(const char16_t* pszParam, BOOL bFlag, BOOL /*bLast*/) {
    if (bFlag)
        return;
    if (m_strFileName.empty()) {
        m_strFileName = pszParam;
        m_nShellCommand = FileOpen;
    }
}

void CWinApp::AddDocTemplate(std::unique_ptr<CDocTemplate> pTemplate) {
    if (pTemplate)
        m_templates.push_back(std::move(pTemplate));
}

void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo) {
    for (size_t i = 1; i < m_argv.size(); ++i) {
        CString param = FromNativeBytes(m_argv[i]);
        BOOL flag = !param.empty() && (param[0] == u'-' || param[0] == u'/') ? TRUE : FALSE;
        if (flag)
            param.erase(0, 1);
        rCmdInfo.ParseParam(param.c_str(), flag, i + 1 == m_argv.size() ? TRUE : FALSE);
    }
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& rCmdInfo) {
    switch (rCmdInfo.m_nShellCommand) {
        case CCommandLineInfo::FileNew:
            OnFileNew();
            return m_pMainWnd != nullptr ? TRUE : FALSE;
        case CCommandLineInfo::FileNothing:
            return TRUE;
        default:
            return FALSE;  // this platform opens no documents from the command line
    }
}

void CWinApp::OnFileNew() {
    if (!m_templates.empty())
        m_templates.front()->OpenDocumentFile(nullptr);
}

void CWinApp::OnFilePrintSetup() {
    QPrinter printer;
    QPageSetupDialog dialog(&printer);
    AfxExecModal(dialog);
}

BOOL CWinApp::OnCmdMsg(UINT nID) {
    switch (nID) {
        case ID_FILE_NEW:
            OnFileNew();
            return TRUE;
        case ID_FILE_OPEN:
            OnFileOpen();
            return TRUE;
        case ID_FILE_PRINT_SETUP:
            OnFilePrintSetup();
            return TRUE;
        default:
            return FALSE;
    }
}
