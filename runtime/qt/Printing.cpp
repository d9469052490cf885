#include "runtime/qt/Printing.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QWebEngineView>

#include "platform/ModalLoop.h"

namespace cefqt {
namespace {

std::function<bool(QPrinter*)>& DialogAnswer() {
    static std::function<bool(QPrinter*)> answer;
    return answer;
}

// One print of a view: its printer lives until the engine has drawn the page into it.
class PrintJob : public QObject {
public:
    explicit PrintJob(QWebEngineView* view) : QObject(view), m_view(view) {
        setObjectName(QLatin1String(kName));
    }

    static bool Running(QWebEngineView* view) {
        return view->findChild<QObject*>(QLatin1String(kName), Qt::FindDirectChildrenOnly) !=
               nullptr;
    }

    // Asks where to print; false when the user cancelled (or the view went meanwhile).
    bool Ask() {
        if (DialogAnswer())
            return DialogAnswer()(&m_printer);
        QPrintDialog dialog(&m_printer, m_view->window());
        dialog.setObjectName(QLatin1String(kPrintDialogName));
        return AfxExecModal(dialog) == QDialog::Accepted && m_view;
    }

    void Start() {
        connect(m_view, &QWebEngineView::printFinished, this, [this](bool ok) {
            if (!ok)
                ShowFailure();
            deleteLater();
        });
        m_view->print(&m_printer);
    }

private:
    void ShowFailure() {
        // Told without waiting for the user: the window goes on meanwhile.
        const QString where = m_printer.outputFileName();
        const QString text =
            where.isEmpty()
                ? QCoreApplication::translate("Printing", "The page could not be printed.")
                : QCoreApplication::translate("Printing",
                                              "The page could not be printed to \"%1\".")
                      .arg(where);
        auto* box = new QMessageBox(QMessageBox::Warning,
                                    QCoreApplication::translate("Printing", "Printing failed"),
                                    text, QMessageBox::Ok, m_view ? m_view->window() : nullptr);
        box->setObjectName(QLatin1String(kPrintFailedName));
        box->setTextFormat(Qt::PlainText);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    }

    static constexpr char kName[] = "printJob";
    QPointer<QWebEngineView> m_view;
    QPrinter m_printer{QPrinter::HighResolution};
};

// The engine prints asynchronously; the preview wants the pages at once, so wait for them.
void PrintAndWait(QWebEngineView* view, QPrinter* printer) {
    QEventLoop loop;
    QObject::connect(view, &QWebEngineView::printFinished, &loop, &QEventLoop::quit);
    view->print(printer);
    CModalLoop drawing;  // not to be cut short: the engine draws into the printer
    loop.exec();
}

// Runs what from the application's own loop. A print asked for from a key or a page's
// window.print() arrives inside the engine's own work, where the engine cannot go on with
// the print until that work has returned: waiting there for the print would never end.
void FromOwnLoop(QWebEngineView* view, std::function<void(QWebEngineView*)> what) {
    QPointer<QWebEngineView> guard(view);
    QMetaObject::invokeMethod(
        view,
        [guard, what = std::move(what)] {
            if (guard)
                what(guard);
        },
        Qt::QueuedConnection);
}

}  // namespace

void PrintView(QWebEngineView* view) {
    FromOwnLoop(view, [](QWebEngineView* v) {
        if (PrintJob::Running(v) || AfxIsClosePending())
            return;
        // The view owns the job; it goes when the print has ended.
        QPointer<PrintJob> job = new PrintJob(v);
        const bool print = job->Ask();
        if (!job)
            return;  // the view went meanwhile, the job with it
        if (print)
            job->Start();
        else
            job->deleteLater();
    });
}

void PrintPreviewView(QWebEngineView* view) {
    FromOwnLoop(view, [](QWebEngineView* v) {
        if (PrintJob::Running(v) || AfxIsClosePending())
            return;
        QPrinter printer(QPrinter::HighResolution);
        QPointer<QWebEngineView> guard(v);
        QPrintPreviewDialog preview(&printer, v->window());
        QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                         [guard](QPrinter* p) {
                             if (guard)
                                 PrintAndWait(guard, p);
                         });
        AfxExecModal(preview);
    });
}

void SetPrintDialogAnswerForTesting(std::function<bool(QPrinter* printer)> answer) {
    DialogAnswer() = std::move(answer);
}

}  // namespace cefqt
