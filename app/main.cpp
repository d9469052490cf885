#include <cstdio>
#include <string>
#include <vector>

#include "app/Folders.h"
#include "app/TesseraApp.h"
#include "app/Usage.h"
#include "platform/Shell.h"
#include "platform/System.h"
#include "platform/WinApp.h"
#include "runtime/qt/Rendering.h"

CTesseraApp theApp;

namespace {

// A process the runtime starts carries its process-type switch; it keeps the folder it
// was started in.
bool IsRuntimeSubProcess(const std::vector<std::string>& args) {
    for (const std::string& arg : args) {
        if (arg.rfind("--type=", 0) == 0)
            return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    bool subProcess = false;
    {
        const std::vector<std::string> args(argv + 1, argv + argc);
        // "--help" and "--version" print and end before anything else starts.
        if (std::optional<std::string> text = InformationRequested(args)) {
            std::fputs(text->c_str(), stdout);
            return std::fflush(stdout) == 0 ? 0 : 1;
        }
        subProcess = IsRuntimeSubProcess(args);
    }

    SetCurrentProcessExplicitAppUserModelID(FromUtf8(TESSERA_APP_ID));
    // Before anything reads the current directory.
    if (!subProcess)
        ReportFolderWarning(EnterWorkingFolder(GetModuleDirectory()));
    // What the rendering path needs settled before the toolkit starts.
    cefqt::ChooseRenderingBeforeToolkit();
    return AfxWinMain(argc, argv);
}
