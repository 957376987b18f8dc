/*
 * Builds a chain of byte sources over the input, tells the format from its first bytes and hands
 * the stream to the matching reader. The input is limited and buffered first; gzip data puts an
 * inflating source, a second limit and a second buffer on top. The first bytes are only looked at,
 * not consumed, so the chosen reader still starts at the beginning. The table then passes through
 * the layout step, and the finished grid is turned as the options ask.
 */
#include "render/GridReader.h"

#include "render/Compressed.h"
#include "render/Layout.h"
#include "render/NpyGrid.h"
#include "render/NpzGrid.h"
#include "render/TextGrid.h"

#include <memory>
#include <optional>

namespace graph3d::render
{

namespace
{

// Folds only Name to lower case, so Suffix must be given in lower case: DATA.GZ ends with .gz.
bool EndsWith(std::string_view Name, std::string_view Suffix)
{
    if (Name.size() < Suffix.size())
        return false;
    const std::string_view End = Name.substr(Name.size() - Suffix.size());
    for (size_t i = 0; i < Suffix.size(); ++i) {
        const char c =
            End[i] >= 'A' && End[i] <= 'Z' ? static_cast<char>(End[i] - 'A' + 'a') : End[i];
        if (c != Suffix[i])
            return false;
    }
    return true;
}

std::string TooLarge(std::string_view Name, uint64_t Limit, std::string_view How)
{
    return std::string(Name) + ": more than " + SizeText(Limit) + " of input" + std::string(How) +
           "; --max-input sets the limit";
}

// Enough of the start to tell every format.
constexpr size_t Signature = 8;

}  // namespace

std::string InputName(const std::string& Path)
{
    return Path == "-" ? "<stdin>" : Path;
}

TGrid ReadGridFile(const std::string& Path, const TReadOptions& Options, TReadProgress* Progress)
{
    TFileSource Source(Path);
    return ReadGridFrom(Source, InputName(Path), Options, Progress);
}

TGrid ReadGridFrom(TByteSource& Source, std::string_view Name, const TReadOptions& Options,
                   TReadProgress* Progress)
{
    const std::string Where = std::string(Name) + ": ";
    // Each layer refers to the one before it, so the declaration order matters: locals are
    // destroyed in reverse, and a layer goes before what it reads from.
    TLimitedSource Limited(Source, Options.MaxInput, TooLarge(Name, Options.MaxInput, ""));
    TInputStream Raw(Limited);
    Raw.Want(Signature);
    TInputStream* In = &Raw;
    std::string_view Inner = Name;  // the name without .gz, for what it says of the content
    std::optional<TInflateSource> Inflate;
    std::optional<TLimitedSource> Inflated;
    std::optional<TInputStream> Decompressed;
    if (IsGzip(std::string_view(Raw.Begin(), Raw.Available()))) {
        Inflate.emplace(Raw, TInflateSource::TWrapping::Gzip, std::string(Name));
        Inflated.emplace(*Inflate, Options.MaxInput,
                         TooLarge(Name, Options.MaxInput, " once decompressed"));
        Decompressed.emplace(*Inflated);
        In = &*Decompressed;
        In->Want(Signature);
        if (EndsWith(Inner, ".gz"))
            Inner.remove_suffix(3);
    } else if (EndsWith(Name, ".gz")) {
        throw TInputError(Where + "not a gzip file (no \\x1f\\x8b signature)");
    }
    const std::string_view Start(In->Begin(), In->Available());
    TTable Table;
    if (IsZip(Start)) {
        Table.Grid = ReadNpzStream(*In, Name, Options);
    } else if (!Options.Array.empty()) {
        throw TInputError(Where + "--array names an array of a .npz archive, and this is none");
    } else if (EndsWith(Inner, ".npz")) {
        throw TInputError(Where + "not a .npz archive (no zip signature)");
    } else if (IsNpy(Start) || EndsWith(Inner, ".npy")) {
        // A .npy name without the signature comes here too, and ReadNpyStream raises the error for
        // it.
        Table.Grid = ReadNpyStream(*In, Name, Options);
    } else {
        Table = ReadTextTable(*In, Name, Options, Progress);
    }
    TGrid Grid = ApplyLayout(std::move(Table), Name, Options.Layout);
    // Turning comes last, since only now is it settled whether the grid has ground positions to
    // move in place of its values.
    OrientGrid(Grid, Options);
    return Grid;
}

TGrid ReadGrid(std::string_view Data, std::string_view Name, const TReadOptions& Options,
               TReadProgress* Progress)
{
    TMemorySource Source(Data);
    return ReadGridFrom(Source, Name, Options, Progress);
}

}  // namespace graph3d::render
