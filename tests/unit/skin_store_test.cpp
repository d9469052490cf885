// The skin image store: one load per name, failed loads kept, case-sensitive keys,
// relative paths, disposal of every image, files that are no regular files, folder names
// that are not UTF-8.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <cstdio>
#include <filesystem>
#include <map>

#include "platform/System.h"
#include "skin/SkinImageStore.h"

namespace {

std::map<CString, int> s_opens;
void CountOpen(const CString& path) {
    ++s_opens[path];
}

CString W(const QString& s) {
    return s.toStdU16String();
}

void WritePng(const QString& path, int w, int h) {
    QDir().mkpath(QFileInfo(path).path());
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(0xFF336699);
    ASSERT_TRUE(image.save(path, "PNG"));
}

class SkinStoreTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        s_opens.clear();
        Drawing::SetImageFileObserverForTesting(&CountOpen);
        root = W(dir.path()) + u"/";
    }
    void TearDown() override {
        Drawing::SetImageFileObserverForTesting(nullptr);
        CSkinImageStore::DestroyInstance();
    }
    QTemporaryDir dir;
    CString root;
};

}  // namespace

TEST_F(SkinStoreTest, TwoRequestsShareOneImageAndOneOpen) {
    WritePng(dir.filePath("dialog/DialogBkg.png"), 40, 30);
    CSkinImageStore* store = CSkinImageStore::GetInstance();
    store->SetSkinPath(root);
    Drawing::Image* first = store->GetImage(u"dialog/DialogBkg.png");
    Drawing::Image* second = store->GetImage(u"dialog/DialogBkg.png");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->GetWidth(), 40u);
    EXPECT_EQ(first->GetHeight(), 30u);
    EXPECT_EQ(s_opens[root + u"dialog/DialogBkg.png"], 1);
    EXPECT_EQ(s_opens.size(), 1u);
}

TEST_F(SkinStoreTest, MissingFileIsKeptAsAnEmptyImageEvenAfterTheFileAppears) {
    CSkinImageStore* store = CSkinImageStore::GetInstance();
    store->SetSkinPath(root);
    Drawing::Image* missing = store->GetImage(u"Button.png");
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->GetWidth(), 0u);
    EXPECT_EQ(missing->GetHeight(), 0u);
    EXPECT_NE(missing->GetLastStatus(), Drawing::Ok);

    WritePng(dir.filePath("Button.png"), 60, 22);
    EXPECT_EQ(store->GetImage(u"Button.png"), missing);
    EXPECT_EQ(missing->GetWidth(), 0u);
    EXPECT_EQ(s_opens[root + u"Button.png"], 1);
}

TEST_F(SkinStoreTest, NamesDifferingInCaseAreTwoEntries) {
    WritePng(dir.filePath("button.png"), 6, 2);
    WritePng(dir.filePath("Button.png"), 9, 3);
    CSkinImageStore* store = CSkinImageStore::GetInstance();
    store->SetSkinPath(root);
    Drawing::Image* lower = store->GetImage(u"button.png");
    Drawing::Image* upper = store->GetImage(u"Button.png");
    EXPECT_NE(lower, upper);
    EXPECT_EQ(lower->GetWidth(), 6u);
    EXPECT_EQ(upper->GetWidth(), 9u);
    EXPECT_EQ(s_opens.size(), 2u);
}

TEST_F(SkinStoreTest, EmptySkinPathResolvesAgainstTheCurrentDirectory) {
    WritePng(dir.filePath("dialog/DialogBkg.png"), 12, 7);
    const QString saved = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    CSkinImageStore* store = CSkinImageStore::GetInstance();
    EXPECT_TRUE(store->GetSkinPath().empty());
    Drawing::Image* image = store->GetImage(u"dialog/DialogBkg.png");
    QDir::setCurrent(saved);
    EXPECT_EQ(image->GetWidth(), 12u);
    EXPECT_EQ(s_opens[u"dialog/DialogBkg.png"], 1);
    // Cached under the name: later requests do not look at the (new) current directory.
    EXPECT_EQ(store->GetImage(u"dialog/DialogBkg.png"), image);
    EXPECT_EQ(s_opens[u"dialog/DialogBkg.png"], 1);
}

TEST_F(SkinStoreTest, PathIsPlainConcatenation) {
    WritePng(dir.filePath("skinA.png"), 5, 5);
    CSkinImageStore* store = CSkinImageStore::GetInstance();
    store->SetSkinPath(W(dir.path()) + u"/skin");  // no trailing separator: none is added
    EXPECT_EQ(store->GetImage(u"A.png")->GetWidth(), 5u);
    EXPECT_EQ(s_opens.begin()->first, W(dir.path()) + u"/skinA.png");
}

TEST_F(SkinStoreTest, DestructionDisposesEveryImageAndAFreshStoreStartsEmpty) {
    WritePng(dir.filePath("a.png"), 4, 4);
    const int before = Drawing::Image::LiveCount();
    CSkinImageStore* store = CSkinImageStore::GetInstance();
    store->SetSkinPath(root);
    store->GetImage(u"a.png");
    store->GetImage(u"missing.bmp");
    store->GetImage(u"b/missing.png");
    EXPECT_EQ(Drawing::Image::LiveCount(), before + 3);

    CSkinImageStore::DestroyInstance();
    EXPECT_EQ(Drawing::Image::LiveCount(), before);

    CSkinImageStore* fresh = CSkinImageStore::GetInstance();
    EXPECT_TRUE(fresh->GetSkinPath().empty());
    EXPECT_EQ(fresh, CSkinImageStore::GetInstance());
}

// Above a device pixel ratio of 1 the store hands out the @2x art where the skin has it,
// measured in the 1x art's pixels; where it has none, the 1x image. Either way each file
// is opened once and every later request gets the same image.
TEST_F(SkinStoreTest, DoubleSizeArtPerVariantWithTheOneXImageInItsAbsence) {
    WritePng(dir.filePath("dialog/DialogBkg.png"), 40, 30);
    WritePng(dir.filePath("dialog/DialogBkg@2x.png"), 80, 60);
    WritePng(dir.filePath("Button.png"), 60, 22);  // no @2x art
    CSkinImageStore* store = CSkinImageStore::GetInstance();
    store->SetSkinPath(root);

    Drawing::Image* one = store->GetImage(u"dialog/DialogBkg.png", 1.0);
    Drawing::Image* two = store->GetImage(u"dialog/DialogBkg.png", 2.0);
    EXPECT_EQ(one, store->GetImage(u"dialog/DialogBkg.png"));
    ASSERT_NE(two, one);
    EXPECT_EQ(two->PixelRatio(), 2.0f);
    EXPECT_EQ(two->GetWidth(), 40u);  // drawn at the 1x art's size
    EXPECT_EQ(two->GetHeight(), 30u);
    EXPECT_EQ(two->Native()->width(), 80);
    // Fractional ratios take the @2x art too.
    EXPECT_EQ(store->GetImage(u"dialog/DialogBkg.png", 1.25), two);
    EXPECT_EQ(store->GetImage(u"dialog/DialogBkg.png", 1.5), two);

    Drawing::Image* button = store->GetImage(u"Button.png");
    EXPECT_EQ(store->GetImage(u"Button.png", 2.0), button);
    EXPECT_EQ(store->GetImage(u"Button.png", 2.0), button);
    WritePng(dir.filePath("Button@2x.png"), 120, 44);  // too late: the failure is kept
    EXPECT_EQ(store->GetImage(u"Button.png", 2.0), button);

    EXPECT_EQ(s_opens[root + u"dialog/DialogBkg.png"], 1);
    EXPECT_EQ(s_opens[root + u"dialog/DialogBkg@2x.png"], 1);
    EXPECT_EQ(s_opens[root + u"Button.png"], 1);
    EXPECT_EQ(s_opens[root + u"Button@2x.png"], 1);
    EXPECT_EQ(s_opens.size(), 4u);
}

TEST(SkinStoreNamesTest, DoubleSizeNameGoesBeforeTheExtension) {
    const std::pair<CString, CString> names[] = {
        {u"dialog/DialogBkg.png", u"dialog/DialogBkg@2x.png"},
        {u"dialog/dlg_close_btn.bmp", u"dialog/dlg_close_btn@2x.bmp"},
        {u"a.b/c", u"a.b/c@2x"},
        {u"plain", u"plain@2x"},
        {u"archive.tar.gz", u"archive.tar@2x.gz"},
    };
    for (const auto& [name, twice] : names)
        EXPECT_EQ(CSkinImageStore::DoubleSizeName(name), twice);
}

TEST_F(SkinStoreTest, AnythingButARegularFileCountsAsMissingAndIsNamedOnce) {
    // A FIFO nobody writes to would hold the reader for ever; a device or a folder is no
    // image either.
    ASSERT_EQ(::mkfifo(dir.filePath("fifo.png").toLocal8Bit().constData(), 0600), 0);
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.png"));
    ASSERT_TRUE(QFile::link("/dev/zero", dir.filePath("device.bmp")));
    CSkinImageStore* store = CSkinImageStore::GetInstance();
    store->SetSkinPath(root);
    for (const char16_t* name : {u"fifo.png", u"folder.png", u"device.bmp"}) {
        testing::internal::CaptureStderr();
        Drawing::Image* image = store->GetImage(name);
        store->GetImage(name);
        std::string err = testing::internal::GetCapturedStderr();
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->GetWidth(), 0u);
        EXPECT_EQ(image->GetHeight(), 0u);
        std::string line = ToNativeBytes(root + name) + " is not a regular file; ignored\n";
        EXPECT_NE(err.find(line), std::string::npos) << err;
        EXPECT_EQ(err.find(line), err.rfind(line)) << err;
    }
}

TEST_F(SkinStoreTest, ASkinFolderWhoseNameIsNotUtf8IsReadFromItsBytes) {
    std::string folder = ToNativeBytes(root) + "skin\xe9/";
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    QImage pixels(7, 3, QImage::Format_ARGB32);
    pixels.fill(0xFF336699);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(pixels.save(&buffer, "PNG"));
    std::FILE* file = std::fopen((folder + "Button.png").c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(png.constData(), 1, static_cast<size_t>(png.size()), file);
    std::fclose(file);

    CSkinImageStore* store = CSkinImageStore::GetInstance();
    store->SetSkinPath(FromNativeBytes(folder));
    EXPECT_EQ(store->GetImage(u"Button.png")->GetWidth(), 7u);
    std::filesystem::remove_all(folder);  // the toolkit cannot spell it to clean up
}
