// The start of the skin benchmarks: a Qt application (offscreen unless told otherwise)
// and the default skin of the source tree, then Google Benchmark with the given reporter;
// and the frame they measure.
#pragma once

#include <benchmark/benchmark.h>

#include <QApplication>

#include "frame/MainFrm.h"
#include "skin/SkinFrameWnd.h"
#include "skin/SkinImageStore.h"

// The main window's skinned frame: the system buttons and the about button.
class MainWindowFrame : public CSkinFrameWnd {
public:
    MainWindowFrame() { RegisterCaptionButton(kAboutButton); }
};

inline int RunSkinBenchmarks(int argc, char** argv, benchmark::BenchmarkReporter& reporter) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    CSkinImageStore::GetInstance()->SetSkinPath(
        QString::fromUtf8(TESSERA_SOURCE_DIR "/res/Skins/Default/").toStdU16String());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    CSkinImageStore::DestroyInstance();
    return 0;
}
