// The view's frame hand-on on the real engine: on the toolkit release the client was built
// for, the view's drawing widget takes the prompt path and the page's frames reach its
// pixels; on any other release it keeps the toolkit's own timing and the frames still
// arrive; after a renderer dies, the new renderer's widget takes the same path, and keys,
// clicks and the focus reach it.
#include <gtest/gtest.h>

#include <signal.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>

#include "browser/PageKeeper.h"
#include "runtime/qt/FrameHandOn.h"
#include "tests/integration/ClientHarness.h"
#include "tests/support/TestHttpServer.h"

using namespace clienttest;

namespace {

// The page fills itself with one colour; a click on it or a key typed into its field
// turns it to the colour the field names.
const char kPage[] = R"html(<!DOCTYPE html><title>colours</title>
<style>html, body { margin: 0; height: 100%; }</style>
<body style="background: rgb(200, 30, 30)">
<input id=f autofocus style="position: absolute; left: 0; top: 0; width: 120px">
<script>
  const f = document.getElementById('f');
  f.addEventListener('input', () => { document.body.style.background = f.value; });
  document.body.addEventListener('click', (e) => {
    if (e.target === document.body) document.body.style.background = 'rgb(30, 30, 200)';
  });
</script>)html";

TestHttpResponse Html(const QByteArray& body) {
    return TestHttpResponse{200, "text/html; charset=utf-8", body, {}};
}

QWidget* DrawingWidget(QWebEngineView* view) {
    return view->focusProxy();
}

// The colour the drawing widget shows at pos, from what it has rendered.
QColor ShownAt(QWebEngineView* view, QPoint pos) {
    QWidget* widget = DrawingWidget(view);
    if (widget == nullptr)
        return QColor();
    const QImage image = widget->grab().toImage();
    return image.valid(pos) ? image.pixelColor(pos) : QColor();
}

bool Shows(QWebEngineView* view, QPoint pos, QColor colour) {
    return WaitFor([&] { return ShownAt(view, pos) == colour; });
}

void KillRenderer(QWebEnginePage* page) {
    const qint64 pid = page->renderProcessPid();
    ASSERT_GT(pid, 0);
    ASSERT_EQ(::kill(static_cast<pid_t>(pid), SIGKILL), 0);
    ASSERT_TRUE(WaitFor([&] { return page->renderProcessPid() != pid; }));
}

void Type(QWidget* target, const QString& text) {
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(target, &press);
        QCoreApplication::sendEvent(target, &release);
    }
}

const QPoint kInside(400, 300);  // on the body, away from the field
const QColor kRed(200, 30, 30);
const QColor kBlue(30, 30, 200);
const QColor kGreen(0, 128, 0);

class FrameHandOn : public ::testing::Test {
protected:
    void TearDown() override { cefqt::SetRunningToolkitForTesting(std::string()); }
};

// Built against this release's internals, or without them (then the toolkit's path).
cefqt::HandOn Expected() {
    return cefqt::FrameHandOnBuiltFor().empty() ? cefqt::HandOn::Toolkit : cefqt::HandOn::AtOnce;
}

}  // namespace

TEST_F(FrameHandOn, OnTheReleaseBuiltForFramesReachTheDrawingWidgetAtOnce) {
    TestHttpServer server;
    server.route("/", Html(kPage));
    ClientHarness h;
    ASSERT_TRUE(h.Open(server.base() + "/"));
    ASSERT_TRUE(WaitFor([&] { return DrawingWidget(h.view()) != nullptr; }));
    EXPECT_TRUE(
        WaitFor([&] { return cefqt::FrameHandOnOf(DrawingWidget(h.view())) == Expected(); }));
    ASSERT_TRUE(Shows(h.view(), kInside, kRed)) << ShownAt(h.view(), kInside).name().toStdString();

    // Every later frame comes through as well: the page changes colour three times.
    for (const QColor& colour : {kBlue, kGreen, kRed}) {
        Text(h.page(),
             QStringLiteral("document.body.style.background = '%1'; 1").arg(colour.name()));
        EXPECT_TRUE(Shows(h.view(), kInside, colour))
            << colour.name().toStdString() << " shown "
            << ShownAt(h.view(), kInside).name().toStdString();
    }
    // Attaching again changes nothing.
    EXPECT_EQ(cefqt::AttachFrameHandOn(DrawingWidget(h.view())), Expected());
}

TEST_F(FrameHandOn, AnyOtherReleaseKeepsTheToolkitsTimingAndTheFramesStillArrive) {
    const struct { const char* running; } cases[] = {{"6.3.99"}, {"7.0.0"}, {"not a version"}};
    TestHttpServer server;
    server.route("/", Html(kPage));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.running);
        cefqt::SetRunningToolkitForTesting(c.running);
        ClientHarness h;
        ASSERT_TRUE(h.Open(server.base() + "/"));
        ASSERT_TRUE(WaitFor([&] {
            return cefqt::FrameHandOnOf(DrawingWidget(h.view())) == cefqt::HandOn::Toolkit;
        }));
        EXPECT_TRUE(Shows(h.view(), kInside, kRed));
        Text(h.page(),
             QStringLiteral("document.body.style.background = '%1'; 1").arg(kBlue.name()));
        EXPECT_TRUE(Shows(h.view(), kInside, kBlue));
    }
}

TEST_F(FrameHandOn, NotQtQuicksWidgetIsLeftAlone) {
    QWidget plain;
    EXPECT_EQ(cefqt::AttachFrameHandOn(&plain), cefqt::HandOn::NotAWidget);
    EXPECT_EQ(cefqt::FrameHandOnOf(&plain), cefqt::HandOn::NotAWidget);
    EXPECT_EQ(cefqt::AttachFrameHandOn(nullptr), cefqt::HandOn::NotAWidget);
}

// The renderer dies: the client's stopped page comes in a new renderer and reloads the
// address; the new drawing widget takes the prompt path, has the focus, and the page takes
// keys and clicks through it.
TEST_F(FrameHandOn, AfterARendererDiesTheNewOneTakesInputFocusAndTheSamePath) {
    TestHttpServer server;
    server.route("/cams", Html(kPage));
    ClientHarness h;
    ASSERT_TRUE(h.Open(server.base() + "/cams"));
    h.view()->setFocus();
    ASSERT_TRUE(WaitFor([&] { return DrawingWidget(h.view()) != nullptr; }));
    ASSERT_TRUE(Shows(h.view(), kInside, kRed));
    const QWidget* first = DrawingWidget(h.view());

    KillRenderer(h.page());
    ASSERT_TRUE(WaitFor([&] { return server.count("/cams") == 2; },
                        (PageKeeper::kStoppedPageReloadDelay.count() + 10) * 1000));
    ASSERT_TRUE(WaitForScript(h.page(), QStringLiteral("!!document.getElementById('f')")));
    ASSERT_TRUE(WaitFor([&] {
        QWidget* widget = DrawingWidget(h.view());
        return widget && QApplication::focusWidget() == widget;
    }));
    QWidget* widget = DrawingWidget(h.view());
    EXPECT_NE(widget, first);
    EXPECT_EQ(cefqt::FrameHandOnOf(widget), Expected());
    ASSERT_TRUE(Shows(h.view(), kInside, kRed));

    // A click on the page reaches it, and so does its answer on the screen.
    ASSERT_TRUE(ClickUntil(h.view(), kInside, [&] { return ShownAt(h.view(), kInside) == kBlue; }));
    // Keys typed go to the focused field through the new widget.
    const QString field = QStringLiteral("document.getElementById('f')");
    ASSERT_TRUE(WaitForScript(
        h.page(), QStringLiteral("%1.focus(), document.activeElement === %1").arg(field)));
    Type(QApplication::focusWidget(), QStringLiteral("green"));
    EXPECT_TRUE(WaitForScript(h.page(), field + QStringLiteral(".value === 'green'")))
        << Text(h.page(), field + QStringLiteral(".value")).toStdString();
    EXPECT_TRUE(Shows(h.view(), kInside, kGreen));
}
