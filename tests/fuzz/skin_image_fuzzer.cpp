// The skin image store with any bytes in a skin file: a load gives an image whose size and
// pixels agree (nothing or both), the store hands out the same object again, and every draw
// the frame and its buttons make from the image's size either draws inside the image or is
// refused.
#include <sys/stat.h>

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "platform/System.h"
#include "skin/SkinImageStore.h"
#include "tests/fuzz/FuzzCheck.h"

namespace {

const char16_t* const kNames[] = {u"Button.png", u"dialog/DialogBkg.png",
                                  u"dialog/dlg_minimize_button.bmp",
                                  u"dialog/dlg_maxmize_button.bmp", u"dialog/dlg_close_btn.bmp"};

std::unique_ptr<QTemporaryDir> s_skin;

void Quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The decoders' complaints about broken files are expected by the thousand.
    qInstallMessageHandler(&Quiet);
    s_skin = std::make_unique<QTemporaryDir>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const CString name = kNames[data[0] % (sizeof kNames / sizeof kNames[0])];
    const CString root = s_skin->path().toStdU16String() + u"/";
    const std::string path = ToNativeBytes(root + name);
    std::string folder = path.substr(0, path.rfind('/'));
    ::mkdir(folder.c_str(), 0700);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    FUZZ_CHECK(file != nullptr);
    std::fwrite(data + 1, 1, size - 1, file);
    std::fclose(file);

    CSkinImageStore store;
    store.SetSkinPath(root);
    Drawing::Image* image = store.GetImage(name);
    FUZZ_CHECK(image != nullptr);
    FUZZ_CHECK(store.GetImage(name) == image);
    const UINT W = image->GetWidth(), H = image->GetHeight();
    FUZZ_CHECK((W == 0) == (H == 0));
    FUZZ_CHECK((W == 0) == (image->Native() == nullptr));
    if (W == 0)
        return 0;

    // The draws the frame and its buttons make: a strip of four or three frames, the
    // template's far corners and edges (unsigned differences, which wrap for a small
    // image), the whole image.
    QImage target(64, 48, QImage::Format_ARGB32_Premultiplied);
    target.fill(0);
    QPainter painter(&target);
    Drawing::PainterGraphics g(painter);
    const auto f = [](auto v) { return static_cast<Drawing::REAL>(v); };
    const Drawing::RectF dest{2, 2, 40, 30};
    for (UINT count : {4u, 3u}) {
        for (UINT index = 0; index < count; ++index)
            g.DrawImage(image, dest, f(W / count * index), 0, f(W / count), f(H),
                        Drawing::UnitPixel);
    }
    for (UINT edge : {3u, 29u, 50u}) {
        g.DrawImage(image, dest, f(W - edge), f(H - edge), f(edge), f(edge), Drawing::UnitPixel);
        g.DrawImage(image, 0, 0, static_cast<int>(W - edge), 0, 50, static_cast<int>(edge),
                    Drawing::UnitPixel);
    }
    g.DrawImage(image, dest, 50, 0, 5, 29, Drawing::UnitPixel);
    g.DrawImage(image, 1.0f, 1.0f);
    // A source outside the image is refused, never read.
    FUZZ_CHECK(g.DrawImage(image, dest, f(W), 0, 1, 1, Drawing::UnitPixel) ==
               Drawing::InvalidParameter);
    return 0;
}
