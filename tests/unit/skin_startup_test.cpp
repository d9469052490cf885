// Start-up creates the skin image store with the skin folder beside the executable;
// exit destroys it with every image.
#include <gtest/gtest.h>

#include "app/TesseraApp.h"
#include "platform/System.h"
#include "skin/SkinImageStore.h"
#include "tests/fake/FakeRuntime.h"

namespace {

class NoWindowApp : public CTesseraApp {
protected:
    BOOL InitMainWindow() override { return TRUE; }
};

}  // namespace

TEST(SkinStartupTest, StartUpSetsTheSkinFolderAndExitDestroysTheStore) {
    fake::State().Reset();
    CSkinImageStore::DestroyInstance();
    const int imagesBefore = Drawing::Image::LiveCount();
    {
        NoWindowApp app;
        ASSERT_EQ(app.InitInstance(), TRUE);
        CSkinImageStore* store = CSkinImageStore::GetInstance();
        EXPECT_EQ(store->GetSkinPath(), GetModuleDirectory() + u"Skins/Default/");
        store->GetImage(u"dialog/DialogBkg.png");
        EXPECT_EQ(Drawing::Image::LiveCount(), imagesBefore + 1);

        app.ExitInstance();
        EXPECT_EQ(Drawing::Image::LiveCount(), imagesBefore);
        // A store asked for after exit is a fresh one.
        EXPECT_TRUE(CSkinImageStore::GetInstance()->GetSkinPath().empty());
        CSkinImageStore::DestroyInstance();
    }
    fake::State().Reset();
}
