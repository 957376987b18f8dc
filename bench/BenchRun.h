#pragma once
// The benchmark programs' main: an offscreen Qt application of the kind the measured code
// needs (text is drawn through Qt; a window needs a QApplication), then Google Benchmark.

#include <QByteArray>
#include <QtGlobal>
#include <benchmark/benchmark.h>

namespace graph3d::bench
{

template <class TApplication> int RunBenchmarks(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication Application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace graph3d::bench
