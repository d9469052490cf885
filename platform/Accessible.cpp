#include "platform/Accessible.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QApplication>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <vector>

#include "platform/FrameWnd.h"
#include "platform/QtString.h"

namespace {

CWnd* OwnerOf(const QWidget* widget) {
    return widget ? CWnd::FromHandle(const_cast<QWidget*>(widget)) : nullptr;
}

QAccessible::Role RoleOf(long role) {
    switch (role) {
        case ROLE_SYSTEM_PUSHBUTTON:
            return QAccessible::PushButton;
        default:
            return QAccessible::Client;
    }
}

// One part a window draws itself (a caption button), by its number. It reads the window's
// get_acc* answers each time, so it follows the window's layout; a part the window no
// longer has is no longer valid.
class PartInterface : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    PartInterface(QWidget* window, long nChild) : m_window(window), m_nChild(nChild) {}

    bool isValid() const override {
        CWnd* owner = OwnerOf(m_window);
        return owner && m_nChild <= owner->get_accChildCount();
    }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_window ? m_window->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override {
        return m_window ? QAccessible::queryAccessibleInterface(m_window) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override {
        CWnd* owner = OwnerOf(m_window);
        return owner && isValid() && t == QAccessible::Name
                   ? ToQString(owner->get_accName(m_nChild))
                   : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        CWnd* owner = OwnerOf(m_window);
        if (!owner || !isValid())
            return QRect();
        const CRect rc = owner->accLocation(m_nChild);
        return QRect(m_window->mapToGlobal(QPoint(rc.left, rc.top)),
                     QSize(rc.Width(), rc.Height()));
    }
    QAccessible::Role role() const override {
        CWnd* owner = OwnerOf(m_window);
        return owner && isValid() ? RoleOf(owner->get_accRole(m_nChild)) : QAccessible::NoRole;
    }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.invisible = !isValid();
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
    void doAction(const QString& action) override {
        if (action != pressAction())
            return;
        // Later, from the window's own queue: the action may close the window, and with it
        // this interface, while the assistive technology's call is still being answered.
        QMetaObject::invokeMethod(
            m_window,
            [window = m_window, nChild = m_nChild] {
                if (CWnd* owner = OwnerOf(window))
                    owner->accDoDefaultAction(nChild);
            },
            Qt::QueuedConnection);
    }

private:
    QPointer<QWidget> m_window;
    long m_nChild;
};

// A frame window: a frame (Window role) named by its title, whose children are the parts
// it draws itself, then its child widgets.
class FrameInterface : public QAccessibleWidget {
public:
    explicit FrameInterface(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Window) {}
    ~FrameInterface() override {
        for (QAccessible::Id id : m_parts)
            if (id)
                QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return Parts() + QAccessibleWidget::childCount(); }
    QAccessibleInterface* child(int index) const override {
        const int parts = Parts();
        if (index < 0)
            return nullptr;
        return index < parts ? Part(index + 1) : QAccessibleWidget::child(index - parts);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const int parts = Parts();
        for (int i = 0; i < parts && i < int(m_parts.size()); ++i)
            if (m_parts[size_t(i)] && QAccessible::accessibleInterface(m_parts[size_t(i)]) == child)
                return i;
        const int index = QAccessibleWidget::indexOfChild(child);
        return index < 0 ? -1 : index + parts;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        for (int i = 1; i <= Parts(); ++i)
            if (QAccessibleInterface* part = Part(i); part->rect().contains(x, y))
                return part;
        return QAccessibleWidget::childAt(x, y);
    }

    QAccessibleInterface* Part(long nChild) const {
        if (m_parts.size() < size_t(nChild))
            m_parts.resize(size_t(nChild), 0);
        QAccessible::Id& id = m_parts[size_t(nChild - 1)];
        if (!id)
            id = QAccessible::registerAccessibleInterface(new PartInterface(widget(), nChild));
        return QAccessible::accessibleInterface(id);
    }
    // The part's interface if one was made.
    QAccessibleInterface* ExistingPart(long nChild) const {
        return nChild >= 1 && size_t(nChild) <= m_parts.size() && m_parts[size_t(nChild - 1)]
                   ? QAccessible::accessibleInterface(m_parts[size_t(nChild - 1)])
                   : nullptr;
    }

private:
    int Parts() const {
        CWnd* owner = OwnerOf(widget());
        return owner ? static_cast<int>(owner->get_accChildCount()) : 0;
    }
    mutable std::vector<QAccessible::Id> m_parts;  // by number, from 1; 0 for none yet
};

// The application: its shown windows. Windows of the toolkit's own that nobody sees (the
// engine's off-screen scene window) are not among them, nor pop-up menus, which announce
// themselves when they open.
class ApplicationInterface : public QAccessibleObject {
public:
    ApplicationInterface() : QAccessibleObject(qApp) {}

    QWindow* window() const override { return nullptr; }
    QAccessibleInterface* parent() const override { return nullptr; }
    int childCount() const override { return static_cast<int>(Windows().size()); }
    QAccessibleInterface* child(int index) const override {
        const std::vector<QWidget*> windows = Windows();
        return index >= 0 && size_t(index) < windows.size()
                   ? QAccessible::queryAccessibleInterface(windows[size_t(index)])
                   : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const std::vector<QWidget*> windows = Windows();
        for (size_t i = 0; i < windows.size(); ++i)
            if (child && child->object() == windows[i])
                return static_cast<int>(i);
        return -1;
    }
    QAccessibleInterface* focusChild() const override {
        QWidget* active = QApplication::activeWindow();
        return active ? QAccessible::queryAccessibleInterface(active) : nullptr;
    }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? QGuiApplication::applicationDisplayName() : QString();
    }
    QAccessible::Role role() const override { return QAccessible::Application; }
    QAccessible::State state() const override { return QAccessible::State(); }

private:
    static std::vector<QWidget*> Windows() {
        std::vector<QWidget*> windows;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            const Qt::WindowType type = w->windowType();
            if (w->isVisible() && type != Qt::Popup && type != Qt::ToolTip && type != Qt::Desktop)
                windows.push_back(w);
        }
        return windows;
    }
};

QAccessibleInterface* Factory(const QString& /*classname*/, QObject* object) {
    if (object == qApp)
        return new ApplicationInterface;
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget && widget->isWindow() && dynamic_cast<CFrameWnd*>(OwnerOf(widget)))
        return new FrameInterface(widget);
    return nullptr;
}

}  // namespace

void AfxInstallAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(&Factory);
        return true;
    }();
    (void)installed;
}

QAccessibleInterface* AfxAccessiblePart(QWidget* frame, long nChild) {
    if (!QAccessible::isActive() || !frame)
        return nullptr;
    auto* iface = dynamic_cast<FrameInterface*>(QAccessible::queryAccessibleInterface(frame));
    return iface ? iface->ExistingPart(nChild) : nullptr;
}

void NotifyWinEvent(DWORD event, HWND hwnd, long idObject, long idChild) {
    if (event != EVENT_OBJECT_NAMECHANGE || idObject != OBJID_CLIENT)
        return;
    if (QAccessibleInterface* part = AfxAccessiblePart(hwnd, idChild)) {
        QAccessibleEvent changed(part, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&changed);
    }
}
