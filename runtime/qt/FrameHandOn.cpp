#include "runtime/qt/FrameHandOn.h"

#include <QEvent>
#include <QLoggingCategory>
#include <QPointer>
#include <QQuickWindow>
#include <QWidget>
#include <QtGlobal>

#include "runtime/Rendering.h"

#if __has_include(<QtQuickWidgets/private/qquickwidget_p.h>)
#include <QtQuickWidgets/private/qquickwidget_p.h>
#include <QQuickRenderControl>
#include <QtQuickWidgets/QQuickWidget>
#define TESSERA_QUICKWIDGET_INTERNALS 1
#else
#define TESSERA_QUICKWIDGET_INTERNALS 0
#endif

namespace cefqt {

namespace {

Q_LOGGING_CATEGORY(lcHandOn, "tessera.rendering", QtWarningMsg)

const char kHandOnProperty[] = "_tessera_frame_hand_on";

std::string s_runningForTesting;

std::string RunningToolkit() {
    return s_runningForTesting.empty() ? std::string(qVersion()) : s_runningForTesting;
}

// TESSERA_FRAME_HAND_ON=toolkit keeps the toolkit's own timing (to compare, or should the
// prompt path ever misbehave on a deployment).
bool AskedForToolkit() {
    static const bool asked = qEnvironmentVariable("TESSERA_FRAME_HAND_ON").trimmed().toLower() ==
                              QLatin1String("toolkit");
    return asked;
}

void Remember(QWidget* widget, HandOn path) {
    widget->setProperty(kHandOnProperty, static_cast<int>(path));
    const std::string built = FrameHandOnBuiltFor();
    qCInfo(lcHandOn, "page frames handed on %s (built for Qt %s, running %s)",
           path == HandOn::AtOnce ? "at once" : "by the toolkit",
           built.empty() ? "without its private headers" : built.c_str(), RunningToolkit().c_str());
}

#if TESSERA_QUICKWIDGET_INTERNALS

// Lives as a child of the drawing widget. The widget's render control tells of every scene
// change; the widget answers it by starting its 5 ms batching timer, and this, connected
// after it, restarts that timer at 0 ms: the render, and with it the engine's frame taken
// and acknowledged, happens once the events already queued have been handled. A widget that
// moves to another top-level window makes a new render control: the hand-on follows it.
class Prompt : public QObject {
public:
    explicit Prompt(QQuickWidget* widget) : QObject(widget), m_widget(widget) {
        widget->installEventFilter(this);
        Follow();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_widget && event->type() == QEvent::WindowChangeInternal)
            QMetaObject::invokeMethod(
                this, [this] { Follow(); }, Qt::QueuedConnection);
        return QObject::eventFilter(watched, event);
    }

private:
    void Follow() {
        QQuickWidgetPrivate* d = QQuickWidgetPrivate::get(m_widget);
        if (d->renderControl == m_control)
            return;
        QObject::disconnect(m_requested);
        QObject::disconnect(m_changed);
        m_control = d->renderControl;
        if (!m_control)
            return;
        m_requested =
            connect(m_control, &QQuickRenderControl::renderRequested, this, [this] { Hurry(); });
        m_changed =
            connect(m_control, &QQuickRenderControl::sceneChanged, this, [this] { Hurry(); });
    }

    void Hurry() {
        QQuickWidgetPrivate* d = QQuickWidgetPrivate::get(m_widget);
        if (d->eventPending && d->updateTimer.isActive())
            d->updateTimer.start(0, Qt::PreciseTimer, m_widget);
    }

    QQuickWidget* m_widget;  // the parent
    QPointer<QQuickRenderControl> m_control;
    QMetaObject::Connection m_requested;
    QMetaObject::Connection m_changed;
};

#endif

}  // namespace

std::string FrameHandOnBuiltFor() {
#if TESSERA_QUICKWIDGET_INTERNALS
    return QT_VERSION_STR;
#else
    return std::string();
#endif
}

HandOn AttachFrameHandOn(QWidget* drawingWidget) {
    if (drawingWidget == nullptr)
        return HandOn::NotAWidget;
    const QVariant known = drawingWidget->property(kHandOnProperty);
    if (known.isValid())
        return static_cast<HandOn>(known.toInt());
#if TESSERA_QUICKWIDGET_INTERNALS
    auto* quick = qobject_cast<QQuickWidget*>(drawingWidget);
    if (quick == nullptr)
        return HandOn::NotAWidget;
    HandOn path = HandOn::Toolkit;
    if (!AskedForToolkit() &&
        rendering::SameToolkitRelease(FrameHandOnBuiltFor(), RunningToolkit()) &&
        QQuickWidgetPrivate::get(quick)->useSoftwareRenderer) {
        new Prompt(quick);  // owned by the widget
        path = HandOn::AtOnce;
    }
    Remember(drawingWidget, path);
    return path;
#else
    if (!drawingWidget->inherits("QQuickWidget"))
        return HandOn::NotAWidget;
    Remember(drawingWidget, HandOn::Toolkit);
    return HandOn::Toolkit;
#endif
}

HandOn FrameHandOnOf(const QWidget* drawingWidget) {
    const QVariant known = drawingWidget ? drawingWidget->property(kHandOnProperty) : QVariant();
    return known.isValid() ? static_cast<HandOn>(known.toInt()) : HandOn::NotAWidget;
}

void SetRunningToolkitForTesting(const std::string& version) {
    s_runningForTesting = version;
}

}  // namespace cefqt
