// Documents, views, dynamic creation from class information, the single-document
// template and the command line's shell command.
#pragma once

#include <memory>
#include <vector>

#include "platform/Wnd.h"

class CFrameWnd;
class CDocTemplate;
class CDC;

// Class information for creating objects by class: documents, frames and views made
// this way belong to the platform's document and window handling (a window object
// deletes itself once its window is gone, a document belongs to its template).
struct CRuntimeClass {
    const char* m_lpszClassName;
    CCmdTarget* (*m_pfnCreateObject)();
    const CRuntimeClass* m_pBaseClass;
    CCmdTarget* CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }
};

#define DECLARE_DYNCREATE(class_name)                       \
public:                                                     \
    static const CRuntimeClass class##class_name;           \
    static CCmdTarget* CreateObject();                      \
    const CRuntimeClass* GetRuntimeClass() const override { \
        return &class##class_name;                          \
    }

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)  \
    CCmdTarget* class_name::CreateObject() {              \
        return new class_name;                            \
    }                                                     \
    const CRuntimeClass class_name::class##class_name = { \
        #class_name, &class_name::CreateObject, &base_class_name::class##base_class_name};

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

class CDocument;

// What a frame needs to make its view for a document.
struct CCreateContext {
    const CRuntimeClass* m_pNewViewClass = nullptr;
    CDocument* m_pCurrentDoc = nullptr;
    CDocTemplate* m_pNewDocTemplate = nullptr;
    CFrameWnd* m_pCurrentFrame = nullptr;
};

class CDocument : public CCmdTarget {
public:
    static const CRuntimeClass classCDocument;
    virtual BOOL OnNewDocument();
    virtual void DeleteContents() {}
    // Documents of this application hold no data; a subclass may store or load it.
    virtual void Serialize(bool bStoring) { (void)bStoring; }
    virtual void SetTitle(const CString& title);
    const CString& GetTitle() const { return m_strTitle; }
    void SetModifiedFlag(BOOL bModified = TRUE) { m_bModified = bModified; }
    BOOL IsModified() const { return m_bModified; }
    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }

    CDocTemplate* m_pDocTemplate = nullptr;
    CFrameWnd* m_pFrame = nullptr;  // the frame that shows it

protected:
    CString m_strTitle;
    BOOL m_bModified = FALSE;
};

// Printing state handed to the view's printing steps.
struct CPrintInfo {
    BOOL m_bPreview = FALSE;
    BOOL m_bDirect = FALSE;
    BOOL m_bContinuePrinting = TRUE;
    UINT m_nCurPage = 1;
};

class CView : public CWnd {
public:
    static const CRuntimeClass classCView;
    CDocument* GetDocument() const { return m_pDocument; }
    virtual void OnDraw(CDC* pDC) = 0;
    virtual void OnInitialUpdate() {}

    // Printing
    virtual BOOL OnPreparePrinting(CPrintInfo* pInfo) {
        (void)pInfo;
        return TRUE;
    }
    virtual void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) { (void)pDC, (void)pInfo; }
    virtual void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) { (void)pDC, (void)pInfo; }
    // Asks the user for a printer (the print dialog); false when the user cancels.
    BOOL DoPreparePrinting(CPrintInfo* pInfo);
    virtual void OnFilePrint();
    virtual void OnFilePrintPreview();

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;
    void PostNcDestroy() override;

    CDocument* m_pDocument = nullptr;
    // The view object deletes itself once its window is gone (views a frame made).
    BOOL m_bAutoDelete = FALSE;
};

class CDocTemplate : public CCmdTarget {
public:
    CDocTemplate(UINT nIDResource, const CRuntimeClass* pDocClass, const CRuntimeClass* pFrameClass,
                 const CRuntimeClass* pViewClass);
    ~CDocTemplate() override;
    // Makes a new document (and, the first time, its frame and view); null on failure.
    virtual CDocument* OpenDocumentFile(const char16_t* lpszPathName);

    UINT m_nIDResource;
    const CRuntimeClass* m_pDocClass;
    const CRuntimeClass* m_pFrameClass;
    const CRuntimeClass* m_pViewClass;

protected:
    CFrameWnd* CreateNewFrame(CDocument* pDoc);
    std::unique_ptr<CDocument> m_pOnlyDoc;
};

// One document at a time: "new" reuses the frame and gives the document a fresh start.
class CSingleDocTemplate : public CDocTemplate {
public:
    using CDocTemplate::CDocTemplate;
};

class CCommandLineInfo {
public:
    enum {
        FileNew,
        FileOpen,
        FilePrint,
        FilePrintTo,
        FileDDE,
        AppRegister,
        AppUnregister,
        FileNothing = -1
    };
    virtual ~CCommandLineInfo() = default;
    // Called for every argument; flags have their leading "-" or "/" removed.
    virtual void ParseParam(const char16_t* pszParam, BOOL bFlag, BOOL bLast);

    int m_nShellCommand = FileNew;
    CString m_strFileName;
};
