#include "runtime/qt/Printing.h"

#include <QEventLoop>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QWebEngineView>

#include "platform/ModalLoop.h"

namespace cefqt {
namespace {

// The engine prints asynchronously; the preview wants the pages at once, so wait for them.
void PrintAndWait(QWebEngineView* view, QPrinter* printer) {
    QEventLoop loop;
    QObject::connect(view, &QWebEngineView::printFinished, &loop, &QEventLoop::quit);
    view->print(printer);
    CModalLoop drawing;  // not to be cut short: the engine draws into the printer
    loop.exec();
}

}  // namespace

void PrintView(QWebEngineView* view) {
    QPrinter printer(QPrinter::HighResolution);
    QPointer<QWebEngineView> guard(view);
    QPrintDialog dialog(&printer, view->window());
    if (AfxExecModal(dialog) != QDialog::Accepted || !guard)
        return;
    PrintAndWait(view, &printer);
}

void PrintPreviewView(QWebEngineView* view) {
    QPrinter printer(QPrinter::HighResolution);
    QPointer<QWebEngineView> guard(view);
    QPrintPreviewDialog preview(&printer, view->window());
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [guard](QPrinter* p) {
                         if (guard)
                             PrintAndWait(guard, p);
                     });
    AfxExecModal(preview);
}

}  // namespace cefqt
