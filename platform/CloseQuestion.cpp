/*
 * Ties a close query to the lifetime of an owned QObject, and runs a two-button warning box
 * modally, reducing its outcome to TRUE or FALSE.
 */
#include "platform/CloseQuestion.h"

#include <QMessageBox>
#include <QPushButton>

#include "platform/QtString.h"

CCloseQuery::CCloseQuery(CloseQuery query) : m_owner(std::make_unique<QObject>()) {
    AfxAddCloseQuery(m_owner.get(), std::move(query));
}

CCloseQuery::~CCloseQuery() = default;

BOOL AfxAskQuestion(HWND window, const QuestionBox& question) {
    QMessageBox box(QMessageBox::Warning, ToQString(question.strTitle), ToQString(question.strText),
                    QMessageBox::NoButton, window);
    box.setObjectName(QLatin1String(question.pszObjectName));
    box.setTextFormat(Qt::PlainText);
    box.setInformativeText(ToQString(question.strDetail));
    QPushButton* accept =
        box.addButton(ToQString(question.strAccept), QMessageBox::DestructiveRole);
    QPushButton* reject = box.addButton(ToQString(question.strReject), QMessageBox::RejectRole);
    box.setDefaultButton(reject);
    box.setEscapeButton(reject);
    AfxExecModal(box);
    // Compares the clicked button itself: a box that ends with no button clicked gives null here,
    // which counts as FALSE.
    return box.clickedButton() == accept ? TRUE : FALSE;
}
