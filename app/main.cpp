#include "app/TesseraApp.h"
#include "runtime/qt/Rendering.h"

CTesseraApp theApp;

int main(int argc, char** argv) {
    // What the rendering path needs settled before the toolkit starts.
    cefqt::ChooseRenderingBeforeToolkit();
    return AfxWinMain(argc, argv);
}
