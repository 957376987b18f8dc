// graph3d-render's own work around the control: reading a 1000 × 1000 grid as a text matrix,
// as gnuplot's x y z triples (which should cost at most half again the matrix) and as .npy,
// and saving the demonstration's picture as a PNG.

#include "BenchGridFiles.h"
#include "BenchPictures.h"

#include "render/GridReader.h"
#include "render/NpyGrid.h"
#include "render/PictureFile.h"
#include "render/TextGrid.h"

#include <graph3d/qt/QtBridge.h>

#include <benchmark/benchmark.h>

#include <QDir>

#include <charconv>
#include <string>

using namespace graph3d;
using namespace graph3d::render;
using namespace graph3d::bench;

namespace
{

// The same grid as triples "x y z", x the column and y the row, scans separated by blank
// lines (gnuplot's own layout) or not (numpy's column_stack of a meshgrid).
std::string TriplesText(bool BlankLines)
{
    std::string Result;
    char Number[32];
    for (int32_t i = 0; i < GridSize; ++i) {
        std::string Y = " ";
        Y += std::to_string(i);
        Y += ' ';
        for (int32_t j = 0; j < GridSize; ++j) {
            Result += std::to_string(j) + Y;
            const auto End = std::to_chars(Number, Number + sizeof Number, GridHeight(i, j),
                                           std::chars_format::general, 6)
                                 .ptr;
            Result.append(Number, End);
            Result += '\n';
        }
        if (BlankLines)
            Result += '\n';
    }
    return Result;
}

void BM_ReadTextGrid1000(benchmark::State& state)
{
    const std::string Text = GridText();
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadTextGrid(Text, "grid.txt", {}).Values.data());
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(Text.size()));
}
BENCHMARK(BM_ReadTextGrid1000)->Unit(benchmark::kMillisecond);

// The whole reading, the format found and the layout decided, as the program does it.
void BM_ReadMatrix1000(benchmark::State& state)
{
    const std::string Text = GridText();
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadGrid(Text, "grid.txt", {}).Values.data());
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(Text.size()));
}
BENCHMARK(BM_ReadMatrix1000)->Unit(benchmark::kMillisecond);

void BM_ReadTriples1000(benchmark::State& state)
{
    const std::string Text = TriplesText(state.range(0) != 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadGrid(Text, "grid.dat", {}).Values.data());
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(Text.size()));
}
BENCHMARK(BM_ReadTriples1000)
    ->ArgName("blank_lines")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond);

void BM_ReadNpyGrid1000(benchmark::State& state)
{
    const std::string File = GridNpy<double>();
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadNpyGrid(File, "grid.npy").Values.data());
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(File.size()));
}
BENCHMARK(BM_ReadNpyGrid1000)->Unit(benchmark::kMillisecond);

// The demonstration's picture with colour bands, at the demonstration's size.
void BM_WritePng(benchmark::State& state)
{
    TPicture& Picture = ::Picture(TSurface::Demo, true);
    const QImage Image = BitmapImage(Picture.Target);
    const std::string Path = QDir::temp().filePath("graph3d-bench.png").toStdString();
    for (auto _ : state) {
        TOutputFile File(Path);
        SaveImage(Image, File, TPictureFormat::Png, PngQuality(1));
    }
    QFile::remove(QString::fromStdString(Path));
}
BENCHMARK(BM_WritePng)->Unit(benchmark::kMillisecond);

}  // namespace
