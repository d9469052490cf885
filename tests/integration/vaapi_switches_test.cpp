// The GPU path on a machine with a VA-API driver: the engine starts with the hardware
// decode switches joined to the switches it already had, and video still plays (this
// machine has no GPU: the switches must at least do no harm).
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QWebEngineSettings>

#include "runtime/qt/Rendering.h"
#include "tests/integration/ClientHarness.h"
#include "tests/support/TestHttpServer.h"

using namespace clienttest;

namespace {

// A second of H.264, made for the test.
QByteArray SmallVideo(const QTemporaryDir& dir) {
    const QString path = dir.filePath(QStringLiteral("clip.mp4"));
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                  "testsrc=size=160x120:rate=25", "-t", "1", "-c:v", "libx264", "-pix_fmt",
                  "yuv420p", "-movflags", "+faststart", path});
    if (!ffmpeg.waitForFinished(30000) || ffmpeg.exitCode() != 0)
        return QByteArray();
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(Rendering, GpuPathWithVaapiDriverStartsTheEngineWithDecodeSwitchesAndPlaysVideo) {
    QTemporaryDir drivers;
    QFile driver(drivers.filePath(QStringLiteral("fake_drv_video.so")));
    ASSERT_TRUE(driver.open(QIODevice::WriteOnly));
    driver.close();
    qputenv("TESSERA_RENDERING", "gpu");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--enable-features=TesseraTestFeature --no-pings");
    cefqt::SetRenderingMachineForTesting(true, drivers.path().toStdString());

    QTemporaryDir media;
    const QByteArray clip = SmallVideo(media);
    ASSERT_FALSE(clip.isEmpty()) << "ffmpeg could not make the test clip";
    TestHttpServer server;
    server.route("/clip.mp4", TestHttpResponse{200, "video/mp4", clip, {}});
    server.route("/", TestHttpResponse{
                          200, "text/html", "<video id=v src=/clip.mp4 muted loop></video>", {}});
    ClientHarness h;  // starts the engine

    EXPECT_EQ(cefqt::CurrentRendering().path, rendering::Path::Gpu);
    EXPECT_EQ(cefqt::CurrentRendering().vaapiDriver, driver.fileName().toStdString());
    // The user's own switches stay; the locale's comes after.
    EXPECT_EQ(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").toStdString(),
              "--enable-features=TesseraTestFeature,VaapiVideoDecoder --no-pings "
              "--disable-features=UseChromeOSDirectVideoDecoder --ignore-gpu-blocklist "
              "--lang=en-US");

    ASSERT_TRUE(h.Open(server.base() + "/"));
    Text(h.page(), QStringLiteral("document.getElementById('v').play(); 1"));
    EXPECT_TRUE(
        WaitForScript(h.page(), QStringLiteral("document.getElementById('v')"
                                               ".getVideoPlaybackQuality().totalVideoFrames > 10")))
        << Text(h.page(), QStringLiteral("String(document.getElementById('v').error && "
                                         "document.getElementById('v').error.message)"))
               .toStdString();
}

}  // namespace
