#include "platform/ModalLoop.h"

#include <QApplication>
#include <QDialog>
#include <QDrag>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <utility>
#include <vector>

namespace {

// How often a deferred close looks again while a loop it cannot see the end of (one of
// the toolkit's or the engine's) is still unwinding.
constexpr int kRecheckMs = 20;
// Pop-up menus open inside one another at most this deep.
constexpr int kMaxPopups = 16;

std::vector<CModalLoop*> s_loops;  // innermost last
std::vector<std::function<void()>> s_pendingCloses;
// Loops nested deeper than this are modal: 0 before the run loop starts (a message box of
// start-up), the run loop's own level while it runs.
int s_mainLoopLevel = 0;
bool s_checkScheduled = false;

struct Query {
    QPointer<QObject> owner;
    CloseQuery query;
};
std::vector<Query> s_queries;

bool IsOpenModalDialog(QWidget* w) {
    auto* dialog = qobject_cast<QDialog*>(w);
    return dialog && dialog->isVisible() && dialog->isModal();
}

bool ToolkitModalOpen() {
    if (QApplication::activePopupWidget())
        return true;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (IsOpenModalDialog(w))
            return true;
    return false;
}

void EndAll() {
    std::vector<std::function<void()>> ends;
    for (auto it = s_loops.rbegin(); it != s_loops.rend(); ++it)
        if ((*it)->end())
            ends.push_back((*it)->end());
    for (auto& end : ends)
        end();
    // The toolkit's and the engine's own: file choosers, message boxes, menus, a drag.
    for (int i = 0; i < kMaxPopups && QApplication::activePopupWidget(); ++i)
        QApplication::activePopupWidget()->close();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (IsOpenModalDialog(w))
            static_cast<QDialog*>(w)->reject();
    QDrag::cancel();
}

void CarryOutPendingCloses();

void ScheduleCheck(int delayMs) {
    if (s_checkScheduled || !qApp)
        return;
    s_checkScheduled = true;
    QTimer::singleShot(delayMs, qApp, [] {
        s_checkScheduled = false;
        CarryOutPendingCloses();
    });
}

void CarryOutPendingCloses() {
    if (s_pendingCloses.empty())
        return;
    if (AfxInModalLoop()) {
        // Still unwinding, or a loop began meanwhile: end what runs and look again.
        EndAll();
        ScheduleCheck(kRecheckMs);
        return;
    }
    for (auto& close : std::exchange(s_pendingCloses, {}))
        close();
}

}  // namespace

CModalLoop::CModalLoop(std::function<void()> end) : m_end(std::move(end)) {
    s_loops.push_back(this);
}

CModalLoop::~CModalLoop() {
    std::erase(s_loops, this);
    if (s_loops.empty() && !s_pendingCloses.empty())
        ScheduleCheck(0);
}

int AfxExecModal(QDialog& dialog) {
    if (AfxIsClosePending())
        return QDialog::Rejected;
    CModalLoop loop([&dialog] { dialog.reject(); });
    return dialog.exec();
}

bool AfxInModalLoop() {
    if (!s_loops.empty() || ToolkitModalOpen())
        return true;
    return QThread::currentThread()->loopLevel() > s_mainLoopLevel;
}

bool AfxIsClosePending() {
    return !s_pendingCloses.empty();
}

void AfxEndModalLoops(std::function<void()> then) {
    s_pendingCloses.push_back(std::move(then));
    EndAll();
    ScheduleCheck(0);
}

void AfxSetMainLoopLevel(int level) {
    s_mainLoopLevel = level;
}

void AfxAddCloseQuery(QObject* owner, CloseQuery query) {
    s_queries.push_back(Query{owner, std::move(query)});
}

bool AfxQueryClose(QWidget* window) {
    std::erase_if(s_queries, [](const Query& q) { return q.owner.isNull(); });
    for (const Query& q : std::vector<Query>(s_queries)) {
        if (AfxIsClosePending())
            return true;  // a close already under way asks nothing more
        if (q.owner && !q.query(window))
            return false;
    }
    return true;
}
