// The start of the skin benchmarks: a Qt application (offscreen unless told otherwise)
// and the default skin of the source tree, then Google Benchmark with the given reporter.
#pragma once

#include <benchmark/benchmark.h>

#include <QApplication>

#include "skin/SkinImageStore.h"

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
