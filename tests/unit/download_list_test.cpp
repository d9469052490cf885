// The client's downloads against the fake runtime: what the row of each state says and
// offers, that the engine's attempts and the user's retries stay one row, what the quit
// question counts, what the buttons ask of the runtime, and the partial-file record.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>
#include <QWidget>

#include "browser/DownloadRules.h"
#include "browser/SimpleHandler.h"
#include "platform/QtString.h"
#include "tests/fake/FakeBrowser.h"
#include "tests/fake/FakeRuntime.h"

using fake::FakeDownloadItem;
using State = FakeDownloadItem::State;

namespace {

struct Facts {
    State state;
    int64_t received, total;
    cef_download_interrupt_reason_t reason = CEF_DOWNLOAD_INTERRUPT_REASON_NONE;
};

DownloadFacts FactsOf(const Facts& f) {
    CefRefPtr<FakeDownloadItem> item = new FakeDownloadItem(1, u"/d/x.bin");
    item->state = f.state;
    item->received = f.received;
    item->total = f.total;
    item->reason = f.reason;
    return DownloadFactsOf(item.get());
}

constexpr unsigned kCancel = CDownloadBar::kCancel, kRetry = CDownloadBar::kRetry,
                   kShow = CDownloadBar::kShowInFolder, kDismiss = CDownloadBar::kDismiss;

TEST(DownloadRules, EachStateHasItsRow) {
    struct Case {
        Facts facts;
        const char16_t* status;  // nullptr: no row
        int percent;
        unsigned actions;
        bool running;
    };
    const Case cases[] = {
        {{State::InProgress, 0, 1000}, u"0 %", 0, kCancel, true},
        {{State::InProgress, 250, 1000}, u"25 %", 25, kCancel, true},
        {{State::InProgress, 999, 1000}, u"99 %", 99, kCancel, true},
        {{State::InProgress, 1500, 1000}, u"100 %", 100, kCancel, true},  // more than announced
        {{State::InProgress, 0, -1}, u"0 bytes", CDownloadBar::kBusy, kCancel, true},
        {{State::InProgress, 1536, 0}, u"1.5 KB", CDownloadBar::kBusy, kCancel, true},
        {{State::InProgress, 5 << 20, -1}, u"5.0 MB", CDownloadBar::kBusy, kCancel, true},
        {{State::Complete, 1000, 1000},
         u"Done",
         CDownloadBar::kNoProgress,
         kShow | kDismiss,
         false},
        {{State::Interrupted, 100, 1000, CEF_DOWNLOAD_INTERRUPT_REASON_NETWORK_FAILED},
         u"Failed: network error",
         CDownloadBar::kNoProgress,
         kRetry | kCancel,
         false},
        {{State::Interrupted, 100, 1000,
          CEF_DOWNLOAD_INTERRUPT_REASON_SERVER_CONTENT_LENGTH_MISMATCH},
         u"Failed: the server sent less than it announced",
         CDownloadBar::kNoProgress,
         kRetry | kCancel,
         false},
        {{State::Interrupted, 0, -1, CEF_DOWNLOAD_INTERRUPT_REASON_FILE_NO_SPACE},
         u"Failed: the disk is full",
         CDownloadBar::kNoProgress,
         kRetry | kCancel,
         false},
        // The engine's own cancel codes on a download the user did not cancel.
        {{State::Interrupted, 10, 100, CEF_DOWNLOAD_INTERRUPT_REASON_USER_CANCELED},
         u"Failed: the download stopped",
         CDownloadBar::kNoProgress,
         kRetry | kCancel,
         false},
        {{State::Interrupted, 10, 100, CEF_DOWNLOAD_INTERRUPT_REASON_USER_SHUTDOWN},
         u"Failed: the download stopped",
         CDownloadBar::kNoProgress,
         kRetry | kCancel,
         false},
        {{State::Cancelled, 10, 100}, nullptr, 0, 0, false},
    };
    for (const Case& c : cases) {
        const DownloadFacts facts = FactsOf(c.facts);
        const std::optional<CDownloadBar::Row> row = DownloadRowFor(u"x.bin", facts);
        const std::string trace = c.status ? ToQString(c.status).toStdString() : "(none)";
        EXPECT_EQ(DownloadIsRunning(facts), c.running) << trace;
        ASSERT_EQ(row.has_value(), c.status != nullptr) << trace;
        if (!row)
            continue;
        EXPECT_EQ(row->strName, u"x.bin");
        EXPECT_EQ(row->strStatus, std::u16string(c.status));
        EXPECT_EQ(row->nPercent, c.percent) << trace;
        EXPECT_EQ(row->nActions, c.actions) << trace;
    }
}

TEST(DownloadRules, EveryReasonSaysWhatWentWrongAndNeverBlamesTheUser) {
    std::vector<cef_download_interrupt_reason_t> reasons;
    for (int r = 0; r <= 60; ++r)
        reasons.push_back(static_cast<cef_download_interrupt_reason_t>(r));
    const CString plainStop = DownloadFailureReason(CEF_DOWNLOAD_INTERRUPT_REASON_NONE);
    for (cef_download_interrupt_reason_t r : reasons) {
        const QString text = ToQString(DownloadFailureReason(r));
        EXPECT_FALSE(text.isEmpty()) << r;
        EXPECT_FALSE(text.contains(QLatin1String("cancel"), Qt::CaseInsensitive)) << r;
        EXPECT_FALSE(text.contains(QLatin1String("user"), Qt::CaseInsensitive)) << r;
    }
    // The network, the server and the disk each have their own words.
    EXPECT_NE(DownloadFailureReason(CEF_DOWNLOAD_INTERRUPT_REASON_NETWORK_TIMEOUT), plainStop);
    EXPECT_NE(DownloadFailureReason(CEF_DOWNLOAD_INTERRUPT_REASON_SERVER_FORBIDDEN), plainStop);
    EXPECT_NE(DownloadFailureReason(CEF_DOWNLOAD_INTERRUPT_REASON_FILE_ACCESS_DENIED), plainStop);
}

TEST(DownloadRules, TheQuitQuestionNamesWhatRuns) {
    EXPECT_FALSE(QuitQuestionFor({}).has_value());
    const auto one = QuitQuestionFor({u"a.bin"});
    ASSERT_TRUE(one);
    EXPECT_EQ(one->strTitle, u"Download in progress");
    EXPECT_EQ(one->strText, u"\"a.bin\" is still downloading.");
    const auto three = QuitQuestionFor({u"a", u"b", u"c"});
    ASSERT_TRUE(three);
    EXPECT_EQ(three->strTitle, u"Downloads in progress");
    EXPECT_EQ(three->strText, u"3 downloads are still running.");
    EXPECT_EQ(three->strAccept, u"&Quit anyway");
}

// The client with one browser in a window, hearing of downloads as the runtime reports them.
class DownloadListTest : public testing::Test {
protected:
    void SetUp() override {
        fake::State().Reset();
        fake::State().storagePath = ToU16String(storage.path());
        window.resize(900, 600);
        view = new QWidget(&window);
        view->setGeometry(0, 0, 900, 600);
        browser->host->windowHandle = view;
        window.show();
        client->OnAfterCreated(browser.get());
    }
    void TearDown() override {
        client->OnBeforeClose(browser.get());
        fake::State().Reset();
    }

    CefRefPtr<FakeDownloadItem> Item(uint32_t id, const char* name) {
        return new FakeDownloadItem(id, ToU16String(downloads.filePath(QLatin1String(name))));
    }
    void Report(CefRefPtr<FakeDownloadItem> item) {
        client->OnDownloadUpdated(browser.get(), item.get(), callback.get());
    }
    QWidget* Bar() const { return window.findChild<QWidget*>(CDownloadBar::kBarName); }
    QWidget* Row(uint32_t id) const {
        QWidget* row =
            Bar() ? Bar()->findChild<QWidget*>(QStringLiteral("download%1").arg(id)) : nullptr;
        return row && row->isVisibleTo(Bar()) ? row : nullptr;
    }
    int RowCount() const {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        int n = 0;
        for (QWidget* w : Bar() ? Bar()->findChildren<QWidget*>() : QList<QWidget*>())
            n += w->objectName().startsWith(QLatin1String(CDownloadBar::kRowName)) &&
                 w->objectName().size() > 8 && w->objectName()[8].isDigit() &&
                 w->isVisibleTo(Bar());
        return n;
    }
    QString Status(uint32_t id) const {
        return Row(id)->findChild<QLabel*>(CDownloadBar::kStatusName)->text();
    }
    void Click(uint32_t id, const char* button) {
        auto* b = Row(id)->findChild<QAbstractButton*>(QLatin1String(button));
        ASSERT_TRUE(b && b->isVisibleTo(Row(id))) << button;
        b->click();
    }
    QString RecordText() const {
        QFile f(QDir(storage.path()).filePath(QStringLiteral("PartialDownloads.json")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    bool Write(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write("partial") == 7;
    }

    QTemporaryDir storage;
    QTemporaryDir folder;
    QDir downloads{folder.path()};
    QWidget window;
    QWidget* view = nullptr;
    CefRefPtr<fake::FakeBrowser> browser = new fake::FakeBrowser(1, false);
    CefRefPtr<SimpleHandler> client = new SimpleHandler;
    CefRefPtr<fake::FakeDownloadItemCallback> callback = new fake::FakeDownloadItemCallback;
};

// The engine going on after a failure, a retry, and every report between: one download,
// one row, which says where it stands now; the quit question counts it while it runs.
TEST_F(DownloadListTest, OneDownloadIsOneRowWhateverTheEngineResumes) {
    CefRefPtr<FakeDownloadItem> item = Item(7, "big.bin");
    item->total = 1000;
    struct Step {
        State state;
        int64_t received;
        cef_download_interrupt_reason_t reason;
        const char* status;
        size_t running;
    };
    const Step steps[] = {
        {State::InProgress, 0, CEF_DOWNLOAD_INTERRUPT_REASON_NONE, "0 %", 1},
        {State::InProgress, 100, CEF_DOWNLOAD_INTERRUPT_REASON_NONE, "10 %", 1},
        // The engine reconnects by itself: reported as the same item, still running.
        {State::InProgress, 100, CEF_DOWNLOAD_INTERRUPT_REASON_NONE, "10 %", 1},
        {State::Interrupted, 100, CEF_DOWNLOAD_INTERRUPT_REASON_NETWORK_FAILED,
         "Failed: network error", 0},
        // Retried: from the start (the server allowed no range).
        {State::InProgress, 0, CEF_DOWNLOAD_INTERRUPT_REASON_NONE, "0 %", 1},
        {State::InProgress, 600, CEF_DOWNLOAD_INTERRUPT_REASON_NONE, "60 %", 1},
        {State::Complete, 1000, CEF_DOWNLOAD_INTERRUPT_REASON_NONE, "Done", 0},
    };
    for (const Step& s : steps) {
        item->state = s.state;
        item->received = s.received;
        item->reason = s.reason;
        Report(item);
        ASSERT_TRUE(Row(7)) << s.status;
        EXPECT_EQ(Status(7), QString::fromUtf8(s.status));
        EXPECT_EQ(RowCount(), 1) << s.status;
        EXPECT_EQ(client->Downloads().Running().size(), s.running) << s.status;
    }
    EXPECT_TRUE(Bar()->isVisible());
    // A complete download leaves the bar after a while.
    EXPECT_EQ(fake::State().delayedTasks.back().delayMs, DownloadList::kLingerMs);
    fake::State().RunDelayedTasks();
    EXPECT_EQ(RowCount(), 0);
    EXPECT_FALSE(Bar()->isVisible());
}

TEST_F(DownloadListTest, TheButtonsActOnTheDownload) {
    CefRefPtr<FakeDownloadItem> failed = Item(1, "failed.bin");
    failed->state = State::Interrupted;
    failed->reason = CEF_DOWNLOAD_INTERRUPT_REASON_NETWORK_TIMEOUT;
    Report(failed);
    Click(1, CDownloadBar::kRetryName);
    EXPECT_EQ(callback->calls, std::vector<std::string>{"resume"});
    EXPECT_TRUE(Row(1));  // the runtime's next report says how the retry goes

    // Cancel cancels and takes the row, whatever the state.
    CefRefPtr<FakeDownloadItem> running = Item(2, "running.bin");
    running->received = 10;
    Report(running);
    Click(2, CDownloadBar::kCancelName);
    Click(1, CDownloadBar::kCancelName);
    EXPECT_EQ(callback->calls, (std::vector<std::string>{"resume", "cancel", "cancel"}));
    EXPECT_EQ(RowCount(), 0);
    EXPECT_TRUE(client->Downloads().Running().empty());
    // The runtime's report of the cancel finds nothing left to show.
    running->state = State::Cancelled;
    Report(running);
    EXPECT_EQ(RowCount(), 0);
}

// The record names the partial file while the download may still write or resume it;
// a complete download leaves it (the file has its name now), a cancel removes the file.
TEST_F(DownloadListTest, PartialFilesAreOnRecordWhileTheyMayBeWritten) {
    const QString partial = downloads.filePath(QStringLiteral("a.bin.download"));
    CefRefPtr<FakeDownloadItem> a = Item(1, "a.bin");
    Report(a);
    EXPECT_TRUE(RecordText().contains(partial));
    EXPECT_FALSE(RecordText().contains(QLatin1String("\"ino\"")));  // not made yet
    ASSERT_TRUE(Write(partial));
    a->received = 7;
    Report(a);
    EXPECT_TRUE(RecordText().contains(QLatin1String("\"ino\"")));
    a->state = State::Interrupted;
    a->reason = CEF_DOWNLOAD_INTERRUPT_REASON_NETWORK_FAILED;
    Report(a);
    EXPECT_TRUE(RecordText().contains(partial));  // kept for a retry
    EXPECT_TRUE(QFile::exists(partial));
    Click(1, CDownloadBar::kCancelName);
    EXPECT_FALSE(QFile::exists(partial));
    EXPECT_EQ(RecordText(), QString());

    const QString partialB = downloads.filePath(QStringLiteral("b.bin.download"));
    CefRefPtr<FakeDownloadItem> b = Item(2, "b.bin");
    Report(b);
    ASSERT_TRUE(Write(partialB));
    Report(b);
    b->state = State::Complete;
    ASSERT_TRUE(QFile::rename(partialB, downloads.filePath(QStringLiteral("b.bin"))));
    Report(b);
    EXPECT_EQ(RecordText(), QString());
    EXPECT_TRUE(QFile::exists(downloads.filePath(QStringLiteral("b.bin"))));

    // Without storage on disk nothing is recorded, and downloads still show.
    fake::State().storagePath.clear();
    CefRefPtr<SimpleHandler> other = new SimpleHandler;
    other->OnDownloadUpdated(browser.get(), Item(3, "c.bin").get(), callback.get());
    EXPECT_EQ(RecordText(), QString());
    EXPECT_EQ(other->Downloads().Running(), std::vector<CString>{u"c.bin"});
    other->OnBeforeClose(browser.get());
}

// The partial files of a killed client go at the next start, and only those.
TEST_F(DownloadListTest, TheNextStartRemovesWhatAKilledClientLeft) {
    const QString partial = downloads.filePath(QStringLiteral("k.bin.download"));
    ASSERT_TRUE(Write(partial));
    {
        // Gone without an end of its download, as a killed client: the record stays.
        CefRefPtr<SimpleHandler> killed = new SimpleHandler;
        killed->OnDownloadUpdated(browser.get(), Item(1, "k.bin").get(), callback.get());
        EXPECT_TRUE(RecordText().contains(QLatin1String("\"ino\"")));
    }
    ASSERT_TRUE(QFile::exists(partial));
    ASSERT_TRUE(RecordText().contains(partial));
    EXPECT_EQ(DownloadList::RemoveLeftovers(), 1);
    EXPECT_FALSE(QFile::exists(partial));
    EXPECT_EQ(RecordText(), QString());
}

// A download from a window a page opened goes on when the window closes; its bar goes, and
// the main window's shows it from then on.
TEST_F(DownloadListTest, AClosedWindowsDownloadsGoOnInTheMainWindowsBar) {
    CefRefPtr<fake::FakeBrowser> popup = new fake::FakeBrowser(2, true);
    QWidget popupWindow;
    popupWindow.resize(400, 300);
    popup->host->windowHandle = &popupWindow;
    client->OnAfterCreated(popup.get());
    client->OnDownloadUpdated(popup.get(), Item(5, "p.bin").get(), callback.get());
    QPointer<QWidget> bar = popupWindow.findChild<QWidget*>(CDownloadBar::kBarName);
    ASSERT_TRUE(bar);
    EXPECT_EQ(Bar(), nullptr);  // not in the main window's
    client->OnBeforeClose(popup.get());
    EXPECT_TRUE(bar.isNull());
    EXPECT_EQ(client->Downloads().Running(), std::vector<CString>{u"p.bin"});
    ASSERT_TRUE(Row(5));
    EXPECT_EQ(Status(5), QStringLiteral("0 bytes"));
    CefRefPtr<FakeDownloadItem> later = Item(5, "p.bin");
    later->state = State::Complete;
    client->OnDownloadUpdated(popup.get(), later.get(), callback.get());
    EXPECT_TRUE(client->Downloads().Running().empty());
    EXPECT_EQ(Status(5), QStringLiteral("Done"));
    EXPECT_EQ(RowCount(), 1);
}

}  // namespace
