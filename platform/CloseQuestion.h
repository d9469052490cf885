// A question before the main window closes, kept while its object lives, and the warning
// with two answers it may ask.
#pragma once

#include <memory>

#include "platform/ModalLoop.h"
#include "platform/Types.h"

class QObject;

class CCloseQuery {
public:
    explicit CCloseQuery(CloseQuery query);
    ~CCloseQuery();
    CCloseQuery(const CCloseQuery&) = delete;
    CCloseQuery& operator=(const CCloseQuery&) = delete;

private:
    std::unique_ptr<QObject> m_owner;
};

struct QuestionBox {
    CString strTitle;
    CString strText;
    CString strDetail;
    CString strAccept;  // the answer that goes ahead
    CString strReject;  // the default, also Esc and a close of the box
    const char* pszObjectName = "";
};

// Asks box as a warning modal to window (its loop a modal loop); TRUE when the user chose
// strAccept. The texts show as plain text.
BOOL AfxAskQuestion(HWND window, const QuestionBox& box);
