// The readers' fuzz target: every input is read as a text matrix (with and without a
// header row) and as a .npy file. Only TInputError may leave a reader; a grid that is read
// must be whole and finite, and must read back the same when written out again in the
// plainest form of its format.

#include "render/GridReader.h"
#include "render/NpyGrid.h"
#include "render/TextGrid.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

using namespace graph3d;
using namespace graph3d::render;

namespace
{

void Check(bool Condition, const char* What)
{
    if (!Condition) {
        std::fprintf(stderr, "reader fuzz check failed: %s\n", What);
        std::abort();
    }
}

void CheckGrid(const TGrid& Grid)
{
    Check(Grid.Rows >= 2 && Grid.Columns >= 2, "a grid of at least 2 x 2");
    Check(Grid.Values.size() == static_cast<size_t>(Grid.Rows) * static_cast<size_t>(Grid.Columns),
          "one value per cell");
    for (const float Value : Grid.Values)
        Check(std::isfinite(Value), "finite values");
}

bool SameValues(const TGrid& A, const TGrid& B)
{
    return A.Rows == B.Rows && A.Columns == B.Columns &&
           std::memcmp(A.Values.data(), B.Values.data(), A.Values.size() * sizeof(float)) == 0;
}

// The grid as text with the shortest spelling of every value that reads back exactly.
std::string AsText(const TGrid& Grid)
{
    std::string Text;
    char Number[32];
    for (int32_t r = 0; r < Grid.Rows; ++r) {
        for (int32_t c = 0; c < Grid.Columns; ++c) {
            const auto End = std::to_chars(Number, Number + sizeof Number, Grid.At(r, c)).ptr;
            Text.append(Number, End);
            Text += c + 1 < Grid.Columns ? ' ' : '\n';
        }
    }
    return Text;
}

// The grid as a little-endian float32 .npy file.
std::string AsNpy(const TGrid& Grid)
{
    std::string Header = "{'descr': '<f4', 'fortran_order': False, 'shape': (" +
                         std::to_string(Grid.Rows) + ", " + std::to_string(Grid.Columns) + "), }";
    Header += '\n';
    std::string File("\x93NUMPY\x01\x00", 8);
    File += static_cast<char>(Header.size() & 0xFF);
    File += static_cast<char>(Header.size() >> 8);
    File += Header;
    for (const float Value : Grid.Values) {
        auto Bits = std::bit_cast<uint32_t>(Value);
        if constexpr (std::endian::native == std::endian::big)
            Bits = __builtin_bswap32(Bits);
        File.append(reinterpret_cast<const char*>(&Bits), 4);
    }
    return File;
}

void ReadText(std::string_view Data, bool Header)
{
    TGrid Grid;
    try {
        Grid = ReadTextGrid(Data, "fuzz.txt", [&] {
            TReadOptions Options;
            Options.Header = Header;
            return Options;
        }());
    } catch (const TInputError&) {
        return;
    }
    CheckGrid(Grid);
    Check(SameValues(ReadTextGrid(AsText(Grid), "again.txt", {}), Grid), "text reads back");
}

void ReadNpy(std::string_view Data)
{
    TGrid Grid;
    try {
        Grid = ReadNpyGrid(Data, "fuzz.npy");
    } catch (const TInputError&) {
        return;
    }
    CheckGrid(Grid);
    Check(SameValues(ReadNpyGrid(AsNpy(Grid), "again.npy"), Grid), ".npy reads back");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view Data(reinterpret_cast<const char*>(data), size);
    ReadText(Data, false);
    ReadText(Data, true);
    ReadNpy(Data);
    try {
        CheckGrid(ReadGrid(Data, "fuzz", {}));
    } catch (const TInputError&) {
    }
    return 0;
}
