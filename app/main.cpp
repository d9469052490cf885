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

int main(int argc, char** argv) {
    bool subProcess = false;
    {
        // "--help", "-h" and "--version" print and end before anything else starts; any
        // other option is refused.
        const CommandLineRequest request =
            ClassifyCommandLine(std::vector<std::string>(argv + 1, argv + argc));
        switch (request.kind) {
            case CommandLineRequest::Kind::Help:
            case CommandLineRequest::Kind::Version: {
                const bool help = request.kind == CommandLineRequest::Kind::Help;
                std::fputs((help ? UsageText() : VersionText()).c_str(), stdout);
                return std::fflush(stdout) == 0 ? 0 : 1;
            }
            case CommandLineRequest::Kind::BadOption:
                std::fputs(BadOptionText(request.option).c_str(), stderr);
                return 2;
            case CommandLineRequest::Kind::RuntimeProcess:
                // A process the runtime starts keeps the folder it was started in.
                subProcess = true;
                break;
            case CommandLineRequest::Kind::Login:
                break;
        }
    }

    SetCurrentProcessExplicitAppUserModelID(FromUtf8(TESSERA_APP_ID));
    // Before anything reads the current directory.
    if (!subProcess)
        ReportFolderWarning(EnterWorkingFolder(GetModuleDirectory()));
    // What the rendering path needs settled before the toolkit starts.
    cefqt::ChooseRenderingBeforeToolkit();
    return AfxWinMain(argc, argv);
}
