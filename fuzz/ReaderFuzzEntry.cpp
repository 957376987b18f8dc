// The readers' fuzz target: every input is read as a text matrix (with and without a header
// row), as a .npy file, and whole as the program reads it under several sets of options: as
// it is, arriving in small pieces, gzip-compressed, and as the member of a .npz archive,
// stored and deflated. Only TInputError may leave a reader; a grid that is read must be
// whole, finite where no holes were asked for, with a ground position for every row or for
// none; a matrix must read back the same when written out again in the plainest form of its
// format; and the same bytes must give the same grid, or fail alike, however they arrive.

#include "render/GridReader.h"
#include "render/InputStream.h"
#include "render/NpyGrid.h"
#include "render/TextGrid.h"
#include "support/ZipFile.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

void CheckGrid(const TGrid& Grid, bool AllowMissing)
{
    Check(Grid.Rows >= 2 && Grid.Columns >= 2, "a grid of at least 2 x 2");
    Check(Grid.Values.size() == static_cast<size_t>(Grid.Rows) * static_cast<size_t>(Grid.Columns),
          "one value per cell");
    for (const float Value : Grid.Values)
        Check(std::isfinite(Value) || (AllowMissing && std::isnan(Value)),
              "finite values, or NaN where missing values are allowed");
    Check(Grid.Places.empty() || Grid.Places.size() == static_cast<size_t>(Grid.Rows),
          "a ground position for every row or for none");
    for (const TRowPlace& Place : Grid.Places)
        Check(std::isfinite(Place.X0) && std::isfinite(Place.Y0) && std::isfinite(Place.X1) &&
                  std::isfinite(Place.Y1),
              "finite ground positions");
}

bool SameValues(const TGrid& A, const TGrid& B)
{
    const auto Same = [](const auto& X, const auto& Y) {
        return X.size() == Y.size() &&
               (X.empty() || std::memcmp(X.data(), Y.data(), X.size() * sizeof(X[0])) == 0);
    };
    return A.Rows == B.Rows && A.Columns == B.Columns && Same(A.Values, B.Values) &&
           Same(A.Places, B.Places);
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

// A grid or the message of the error that a read ended with.
struct TOutcome {
    std::optional<TGrid> Grid;
    std::string Error;
};

TOutcome Outcome(const std::function<TGrid()>& Read, bool AllowMissing)
{
    TOutcome Result;
    try {
        Result.Grid = Read();
    } catch (const TInputError& e) {
        Result.Error = e.what();
        return Result;
    }
    CheckGrid(*Result.Grid, AllowMissing);
    return Result;
}

bool SameOutcome(const TOutcome& A, const TOutcome& B, bool Messages)
{
    if (A.Grid.has_value() != B.Grid.has_value())
        return false;
    return A.Grid ? SameValues(*A.Grid, *B.Grid) : !Messages || A.Error == B.Error;
}

// Bytes handed out a few at a time, as a pipe may.
class TPieceSource final : public TByteSource
{
  public:
    explicit TPieceSource(std::string_view Data) : FData(Data) {}
    size_t Read(char* Buffer, size_t Size) override
    {
        static constexpr size_t Pieces[] = {1, 3, 7, 64};
        const size_t Count = std::min({Size, Pieces[FNext++ % 4], FData.size()});
        std::memcpy(Buffer, FData.data(), Count);
        FData.remove_prefix(Count);
        return Count;
    }

  private:
    std::string_view FData;
    size_t FNext = 0;
};

void ReadText(std::string_view Data, bool Header)
{
    TReadOptions Options;
    Options.Header = Header;
    const TOutcome Read = Outcome([&] { return ReadTextGrid(Data, "fuzz.txt", Options); }, false);
    if (Read.Grid)
        Check(SameValues(ReadTextGrid(AsText(*Read.Grid), "again.txt", {}), *Read.Grid),
              "text reads back");
}

void ReadNpy(std::string_view Data)
{
    const TOutcome Read = Outcome([&] { return ReadNpyGrid(Data, "fuzz.npy"); }, false);
    if (Read.Grid)
        Check(SameValues(ReadNpyGrid(AsNpy(*Read.Grid), "again.npy"), *Read.Grid),
              ".npy reads back");
    // As the member of an archive its size is only declared: read as it arrives, it must
    // give the same grid.
    for (const bool Deflated : {false, true}) {
        TZipMember Member;
        Member.Name = "a.npy";
        Member.Data = std::string(Data);
        Member.Deflated = Deflated;
        const std::string Archive = ZipArchive({Member});
        const TOutcome Archived = Outcome([&] { return ReadGrid(Archive, "fuzz.npz", {}); }, false);
        Check(SameOutcome(Read, Archived, false), "a .npy member reads as the .npy file");
    }
}

// The option sets the whole reading is tried with.
std::vector<TReadOptions> OptionSets()
{
    std::vector<TReadOptions> Sets(4);
    Sets[1].Layout = TLayout::Xyz;
    Sets[1].Holes = true;
    Sets[2].Layout = TLayout::Matrix;
    Sets[2].Header = true;
    Sets[2].DecimalComma = true;
    Sets[2].Delimiter = ';';
    Sets[2].SkipColumns = 1;
    Sets[2].Transpose = true;
    Sets[2].FlipRows = true;
    Sets[3].Delimiter = '|';
    Sets[3].NoData = 0;
    Sets[3].FlipColumns = true;
    Sets[3].MaxInput = 1000;  // an input limit the fuzzer reaches
    return Sets;
}

void ReadWhole(std::string_view Data, const TReadOptions& Options)
{
    const bool Missing = Options.AllowsMissing();
    const TOutcome Direct = Outcome([&] { return ReadGrid(Data, "fuzz", Options); }, Missing);
    TPieceSource Pieces(Data);
    const TOutcome Piecewise =
        Outcome([&] { return ReadGridFrom(Pieces, "fuzz", Options); }, Missing);
    // Beyond the limit, a file of known size fails at once and a stream where it reaches it.
    Check(SameOutcome(Direct, Piecewise, Options.MaxInput >= Data.size()),
          "the same grid however the bytes arrive");
    // Compressed once more, a gzip file would only be decompressed once.
    if (!Data.starts_with("\x1F\x8B")) {
        const std::string Compressed = Gzip(std::string(Data));
        const TOutcome Inflated =
            Outcome([&] { return ReadGrid(Compressed, "fuzz", Options); }, Missing);
        // An input limit counts the compressed bytes too: only the outcome must agree then.
        Check(SameOutcome(Direct, Inflated, Options.MaxInput > (uint64_t{1} << 20)) ||
                  (Options.MaxInput < Data.size() + 1000 && !Inflated.Grid),
              "gzip-compressed input reads as the plain input");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view Data(reinterpret_cast<const char*>(data), size);
    ReadText(Data, false);
    ReadText(Data, true);
    ReadNpy(Data);
    static const std::vector<TReadOptions> Sets = OptionSets();
    for (const TReadOptions& Options : Sets)
        ReadWhole(Data, Options);
    return 0;
}
