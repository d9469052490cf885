#include "tests/support/EngineTest.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QWebEnginePage>

#include <gtest/gtest.h>

#include "runtime/qt/Browser.h"
#include "runtime/qt/Page.h"

namespace enginetest {
namespace {

class RuntimeEnvironment : public testing::Environment {
public:
    void TearDown() override { CefShutdown(); }
};

}  // namespace

void StartRuntime(CefRefPtr<CefApp> app) {
    static bool started = false;
    if (started)
        return;
    started = true;
    static QTemporaryDir workDir;
    QDir::setCurrent(workDir.path());
    CefSettings settings;
    settings.size = kCefSettingsSize;
    settings.cache_path = CefString("cache");
    settings.locale = CefString("en-US");
    settings.background_color = 0x02FFFFFF;
    CefInitialize(CefMainArgs({"test"}), settings, app, nullptr);
    // Shut down once every test has run, while the application object still exists.
    testing::AddGlobalTestEnvironment(new RuntimeEnvironment);
}

QVariant Evaluate(QWebEnginePage* page, const QString& script, int timeoutMs) {
    bool finished = false;
    QVariant result;
    page->runJavaScript(script, [&](const QVariant& v) {
        result = v;
        finished = true;
    });
    WaitFor([&] { return finished; }, timeoutMs);
    return result;
}

QWebEnginePage* PageOf(CefRefPtr<CefBrowser> browser) {
    auto* impl = dynamic_cast<cefqt::BrowserImpl*>(browser.get());
    return impl ? impl->page() : nullptr;
}

}  // namespace enginetest
