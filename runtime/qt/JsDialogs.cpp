#include "runtime/qt/JsDialogs.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QUrl>
#include <QVBoxLayout>
#include <memory>
#include <vector>

#include "platform/ModalLoop.h"
#include "runtime/qt/Browser.h"
#include "runtime/qt/Page.h"
#include "runtime/qt/View.h"

namespace cefqt {
namespace {

// The longest message shown, and the size its area grows to before it scrolls.
constexpr qsizetype kMaxMessageLength = 10000;
constexpr int kMessageWidth = 480;
constexpr int kMessageMaxHeight = 360;

// Keeps the user's input away from a page while its dialog is open (a page's dialog
// is modal to the page, as in a browser); everything else of the window stays usable.
class InputBlocker : public QObject {
public:
    explicit InputBlocker(QWidget* view) {
        if (!view)
            return;
        m_targets.emplace_back(view);
        // Not the windows it owns: a window of the page's own is the parent of the page's
        // dialog, which must take input.
        for (QWidget* child : view->findChildren<QWidget*>())
            if (child->window() == view->window())
                m_targets.emplace_back(child);
        for (const QPointer<QWidget>& target : m_targets)
            target->installEventFilter(this);
    }
    ~InputBlocker() override {
        for (const QPointer<QWidget>& target : m_targets)
            if (target)
                target->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::Wheel:
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::ShortcutOverride:
            case QEvent::ContextMenu:
            case QEvent::TouchBegin:
            case QEvent::TouchUpdate:
            case QEvent::TouchEnd:
            case QEvent::DragEnter:
            case QEvent::DragMove:
            case QEvent::Drop:
                return true;
            default:
                return false;
        }
    }

private:
    std::vector<QPointer<QWidget>> m_targets;
};

struct DialogParts {
    std::unique_ptr<QDialog> dialog;
    QLineEdit* text = nullptr;
    QCheckBox* stop = nullptr;
};

DialogParts MakeDialog(QWidget* parent, PageDialogKind kind, const QString& title,
                       const QString& message, const QString& defaultText, bool stopOption) {
    DialogParts parts;
    parts.dialog = std::make_unique<QDialog>(parent);
    QDialog* dialog = parts.dialog.get();
    dialog->setObjectName(QLatin1String(kPageDialogName));
    dialog->setWindowTitle(title);
    dialog->setWindowModality(Qt::NonModal);
    auto* layout = new QVBoxLayout(dialog);

    QString shown = message.left(kMaxMessageLength);
    if (shown.size() < message.size())
        shown += QChar(0x2026);
    auto* label = new QLabel(shown);
    label->setObjectName(QLatin1String(kPageDialogMessageName));
    label->setTextFormat(Qt::PlainText);  // the page's text, never markup
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setFixedWidth(kMessageWidth);
    auto* area = new QScrollArea;
    area->setFrameShape(QFrame::NoFrame);
    area->setWidget(label);
    area->setWidgetResizable(false);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setFixedWidth(kMessageWidth + area->verticalScrollBar()->sizeHint().width());
    area->setFixedHeight(std::min(label->heightForWidth(kMessageWidth), kMessageMaxHeight));
    layout->addWidget(area);

    if (kind == PageDialogKind::Prompt) {
        parts.text = new QLineEdit(defaultText);
        parts.text->setObjectName(QLatin1String(kPageDialogTextName));
        parts.text->selectAll();
        parts.text->setFocus();  // typing answers the prompt
        layout->addWidget(parts.text);
    }
    if (stopOption) {
        // Alt+P checks it from the keyboard.
        parts.stop = new QCheckBox(QLatin1Char('&') +
                                   QCoreApplication::translate("PageDialog", kStopDialogsLabel));
        parts.stop->setObjectName(QLatin1String(kPageDialogStopName));
        layout->addWidget(parts.stop);
    }

    auto* buttons = new QDialogButtonBox;
    QPushButton* accept = nullptr;
    switch (kind) {
        case PageDialogKind::Alert:
            accept = buttons->addButton(QDialogButtonBox::Ok);
            break;
        case PageDialogKind::Confirm:
        case PageDialogKind::Prompt:
            accept = buttons->addButton(QDialogButtonBox::Ok);
            buttons->addButton(QDialogButtonBox::Cancel);
            break;
        case PageDialogKind::Leave:
            accept = buttons->addButton(QCoreApplication::translate("PageDialog", "&Leave"),
                                        QDialogButtonBox::AcceptRole);
            buttons->addButton(QCoreApplication::translate("PageDialog", "&Stay"),
                               QDialogButtonBox::RejectRole);
            break;
    }
    accept->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    return parts;
}

}  // namespace

QString PageDialogTitle(const QUrl& origin) {
    if (origin.host().isEmpty())
        return QCoreApplication::translate("PageDialog", "This page");
    QUrl shown;
    shown.setScheme(origin.scheme());
    shown.setHost(origin.host());
    shown.setPort(origin.port());
    return shown.toDisplayString();
}

PageDialogKind ConfirmKind(const QString& message) {
    // The engine's own text (its translation, where one is installed).
    const QString leave = QCoreApplication::translate(
        "QWebEnginePage",
        "Are you sure you want to leave this page? Changes that you made may not be saved.");
    return message == leave ? PageDialogKind::Leave : PageDialogKind::Confirm;
}

void Page::javaScriptAlert(const QUrl& origin, const QString& message) {
    RunDialog(PageDialogKind::Alert, origin, message, QString(), nullptr);
}

bool Page::javaScriptConfirm(const QUrl& origin, const QString& message) {
    return RunDialog(ConfirmKind(message), origin, message, QString(), nullptr);
}

bool Page::javaScriptPrompt(const QUrl& origin, const QString& message, const QString& defaultText,
                            QString* result) {
    return RunDialog(PageDialogKind::Prompt, origin, message, defaultText, result);
}

bool Page::RunDialog(PageDialogKind kind, const QUrl& origin, const QString& message,
                     const QString& defaultText, QString* text) {
    using Clock = PageDialogPolicy::Clock;
    const PageDialogPolicy::Show show = m_dialogPolicy.Next(Clock::now());
    // A page stopped from showing dialogs, or one whose window is closing, gets the
    // answers of a dismissed dialog at once; it may always be left.
    if (show == PageDialogPolicy::Show::None || AfxIsClosePending())
        return kind == PageDialogKind::Leave;

    QPointer<QWidget> view = m_browser->view();
    DialogParts parts =
        MakeDialog(view ? view->window() : nullptr, kind, PageDialogTitle(origin), message,
                   defaultText, show == PageDialogPolicy::Show::WithStopOption);
    QDialog* dialog = parts.dialog.get();
    const bool asksToClose = kind == PageDialogKind::Leave && m_closeAsk;
    if (asksToClose)
        m_closeAsk->questionOpen = true;
    ++m_dialogsOpen;
    {
        InputBlocker blocker(view);
        QEventLoop loop;
        QObject::connect(dialog, &QDialog::finished, &loop, &QEventLoop::quit);
        CModalLoop modal([dialog] { dialog->reject(); });
        dialog->show();
        dialog->activateWindow();
        loop.exec();
    }
    --m_dialogsOpen;
    m_dialogPolicy.Dismissed(Clock::now(), parts.stop && parts.stop->isChecked());

    const bool accepted = dialog->result() == QDialog::Accepted;
    if (asksToClose && m_closeAsk) {
        // Staying ends the close; leaving lets the engine confirm it.
        m_closeAsk->questionOpen = false;
        if (!accepted) {
            m_closeAsk->leave = false;
            m_closeAsk->loop.quit();
        } else {
            m_closeAsk->silence.start();
        }
    }
    if (accepted && text && parts.text)
        *text = parts.text->text();
    return kind == PageDialogKind::Alert || accepted;
}

}  // namespace cefqt
