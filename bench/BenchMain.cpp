// The benchmarks run with an offscreen Qt application so that text can be drawn.

#include "BenchRun.h"

#include <QGuiApplication>

int main(int argc, char** argv)
{
    return graph3d::bench::RunBenchmarks<QGuiApplication>(argc, argv);
}
