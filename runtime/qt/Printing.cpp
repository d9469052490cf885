#include "runtime/qt/Printing.h"

#include <QEventLoop>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QWebEngineView>

namespace cefqt {
namespace {

// The engine prints asynchronously; the preview wants the pages at once, so wait for them.
void PrintAndWait(QWebEngineView* view, QPrinter* printer) {
    QEventLoop loop;
    QObject::connect(view, &QWebEngineView::printFinished, &loop, &QEventLoop::quit);
    view->print(printer);
    loop.exec();
}

}  // namespace

void PrintView(QWebEngineView* view) {
    QPrinter printer(QPrinter::HighResolution);
    QPointer<QWebEngineView> guard(view);
    QPrintDialog dialog(&printer, view->window());
    if (dialog.exec() != QDialog::Accepted || !guard)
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
    preview.exec();
}

}  // namespace cefqt
