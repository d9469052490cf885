// The rendering path's rules: the override, the choice before the toolkit starts and from
// the OpenGL renderer, the VA-API driver lookup and the merge into the engine's switches.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "runtime/Rendering.h"

using namespace rendering;

namespace {

TEST(Rendering, OverrideNamesThreeChoicesAndTakesAnythingElseAsInvalid) {
    const struct {
        const char* value;
        Override expected;
    } cases[] = {
        {nullptr, Override::Auto},           {"", Override::Auto},     {"auto", Override::Auto},
        {" Software\n", Override::Software}, {"GPU", Override::Gpu},   {"soft", Override::Invalid},
        {"gpu software", Override::Invalid}, {"0", Override::Invalid},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseOverride(c.value), c.expected) << (c.value ? c.value : "(unset)");
}

TEST(Rendering, BeforeTheToolkitOnlyTheOverrideOrAMissingDeviceDecide) {
    const struct {
        Override override;
        bool device;
        std::optional<Path> expected;
    } cases[] = {
        {Override::Auto, false, Path::Software},    {Override::Auto, true, std::nullopt},
        {Override::Invalid, false, Path::Software}, {Override::Invalid, true, std::nullopt},
        {Override::Software, true, Path::Software}, {Override::Gpu, false, Path::Gpu},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChooseBeforeToolkit(c.override, c.device), c.expected)
            << static_cast<int>(c.override) << " device " << c.device;
}

TEST(Rendering, SoftwareRasterizersAreKnownByNameNotByTheirLlvm) {
    const struct {
        std::optional<std::string> renderer;
        Path expected;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", Path::Software},
        {"softpipe", Path::Software},
        {"Software Rasterizer", Path::Software},
        {"Mesa X11 swrast", Path::Software},
        {"zink Vulkan 1.3(llvmpipe (LLVM 15.0.6, 256 bits) (MESA_LLVMPIPE))", Path::Software},
        {"D3D12 (Microsoft Basic Render Driver)", Path::Software},
        {"", Path::Software},
        {std::nullopt, Path::Software},
        // Hardware drivers built on LLVM name it too.
        {"AMD Radeon RX 6600 XT (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", Path::Gpu},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", Path::Gpu},
        {"NVIDIA GeForce RTX 3060/PCIe/SSE2", Path::Gpu},
        {"virgl (Intel(R) Xe Graphics)", Path::Gpu},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChooseFromRenderer(c.renderer), c.expected) << c.renderer.value_or("(no OpenGL)");
}

class VaapiDriver : public testing::Test {
protected:
    QString Touch(const QString& rel) {
        const QString path = m_dir.filePath(rel);
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        return path;
    }
    std::string Dir(const QString& rel) {
        QDir().mkpath(m_dir.filePath(rel));
        return m_dir.filePath(rel).toStdString();
    }
    QTemporaryDir m_dir;
};

TEST_F(VaapiDriver, FoundInTheFirstFolderThatHasOne) {
    const std::string empty = Dir("empty"), dri = Dir("dri");
    const QString ihd = Touch("dri/iHD_drv_video.so");
    Touch("dri/libva.so.2");
    Dir("dri/x_drv_video.so");  // a folder, not a driver
    const std::string folders =
        "::" + m_dir.filePath("missing").toStdString() + ":" + empty + ":" + dri;
    EXPECT_EQ(FindVaapiDriver(folders, ""), ihd.toStdString());
    EXPECT_EQ(FindVaapiDriver(empty, ""), "");
    EXPECT_EQ(FindVaapiDriver("", ""), "");
}

TEST_F(VaapiDriver, ANamedDriverMustBeThatOne) {
    const std::string dri = Dir("dri"), other = Dir("other");
    Touch("dri/iHD_drv_video.so");
    const QString radeon = Touch("other/radeonsi_drv_video.so");
    EXPECT_EQ(FindVaapiDriver(dri, "radeonsi"), "");
    EXPECT_EQ(FindVaapiDriver(dri + ":" + other, "radeonsi"), radeon.toStdString());
}

TEST(Rendering, EngineSwitchesJoinTheFeatureListsTheEngineReads) {
    const std::vector<std::string> vaapi = VaapiDecodeSwitches();
    const struct {
        const char* existing;
        std::vector<std::string> add;
        const char* expected;
    } cases[] = {
        {"", {"--a"}, "--a"},
        {"--lang=de", {"--enable-features=X", "--b"}, "--lang=de --enable-features=X --b"},
        {"--enable-features=Foo --b",
         {"--enable-features=X,Foo", "--b"},
         "--enable-features=Foo,X --b"},
        // The engine reads only the last of two lists: that one gets the feature.
        {"--enable-features=A --enable-features=B",
         {"--enable-features=C"},
         "--enable-features=A --enable-features=B,C"},
        {"--disable-features=A",
         {"--enable-features=C"},
         "--disable-features=A --enable-features=C"},
        {"--user-agent=\"a b\"  --c", {"--d"}, "--user-agent=\"a b\" --c --d"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MergeEngineSwitches(c.existing, c.add), c.expected) << c.existing;

    const std::string once = MergeEngineSwitches("--enable-features=Foo", vaapi);
    EXPECT_EQ(MergeEngineSwitches(once, vaapi), once);
    EXPECT_NE(once.find("--enable-features=Foo,VaapiVideoDecoder"), std::string::npos) << once;
}

TEST(Rendering, ToolkitInternalsAreReadOnlyOnTheReleaseTheClientWasBuiltFor) {
    const struct {
        const char* builtFor;
        const char* running;
        bool same;
    } cases[] = {
        {"6.4.2", "6.4.2", true},
        {"6.8.2", "6.8.2", true},
        {"6.10.12", "6.10.12", true},
        {"6.4.2", "6.4.3", false},  // a patch release may move a member
        {"6.4.2", "6.8.2", false},
        {"6.8.2", "6.4.2", false},
        {"6.4.2", "7.4.2", false},
        {"6.4.2", "6.4", false},  // not three numbers
        {"6.4", "6.4", false},
        {"6.4.2", "6.4.2.1", false},
        {"6.4.2", "6.4.2 ", false},
        {"6.4.2", "v6.4.2", false},
        {"6.4.2", "6.4.x", false},
        {"6.4.2", "", false},
        {"", "", false},  // built without the private headers
        {"", "6.4.2", false},
        {"6.04.2", "6.4.2", true},  // numbers, not texts
    };
    for (const auto& c : cases)
        EXPECT_EQ(SameToolkitRelease(c.builtFor, c.running), c.same)
            << "built for \"" << c.builtFor << "\", running \"" << c.running << "\"";
}

}  // namespace
