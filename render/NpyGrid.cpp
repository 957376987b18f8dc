/*
 * Turns a .npy stream into a grid of floats held row after row. ReadNpyStream decodes the
 * signature, version and header length, has THeaderParser read the dictionary and ParseDtype the
 * value type, and holds the promised sizes against the input before it takes memory for the
 * values. The values then come in chunks through one Convert instance, picked by ConverterOf,
 * which swaps bytes, marks missing values as NaN and refuses what a float cannot hold. The stream
 * must stand at the signature, and the input must end where the array does.
 */
#include "render/NpyGrid.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace graph3d::render
{

namespace
{

constexpr std::string_view Signature("\x93NUMPY", 6);

enum class TKind { Float, Signed, Unsigned };

struct TDtype {
    TKind Kind;
    size_t Size;  // bytes per value
    bool Swap;    // stored in the other byte order than this machine's
};

// Descr is a view into the header text, which lies in the stream's buffer, so it must be used
// before the stream reads on. Dimensions counts every dimension given, while Shape keeps the first
// two.
struct THeader {
    std::string_view Descr;
    bool FortranOrder = false;
    size_t Dimensions = 0;
    uint64_t Shape[2] = {0, 0};
};

// The header is a Python dictionary literal, for example
// {'descr': '<f8', 'fortran_order': False, 'shape': (3, 4), }, padded with blanks.
class THeaderParser
{
  public:
    THeaderParser(std::string_view Text, std::string_view Name) : FText(Text), FName(Name) {}

    // Keys may come in any order, each once. After a comma the loop starts again and accepts a
    // closing brace, which allows the trailing comma NumPy writes; an empty dictionary also gets
    // through the loop and fails at the check for the required keys.
    THeader Parse()
    {
        THeader Header;
        bool HaveDescr = false, HaveOrder = false, HaveShape = false;
        SkipBlanks();
        Expect('{');
        while (true) {
            SkipBlanks();
            if (Take('}'))
                break;
            const std::string_view Key = String();
            SkipBlanks();
            Expect(':');
            SkipBlanks();
            if (Key == "descr") {
                Once(HaveDescr, Key);
                // A structured dtype is written as a list, so it is caught here to be named as
                // such; String would only complain of a missing quote.
                if (Peek() == '[')
                    throw TInputError(std::string(FName) +
                                      ": unsupported dtype: a structured array (need float32, "
                                      "float64 or an integer type)");
                Header.Descr = String();
            } else if (Key == "fortran_order") {
                Once(HaveOrder, Key);
                Header.FortranOrder = Boolean();
            } else if (Key == "shape") {
                Once(HaveShape, Key);
                Shape(Header);
            } else {
                Malformed("unknown key '" + QuoteInput(Key) + "'");
            }
            SkipBlanks();
            if (Take(','))
                continue;
            Expect('}');
            break;
        }
        SkipBlanks();
        if (FPos != FText.size())
            Malformed("text after the dictionary");
        if (!HaveDescr || !HaveOrder || !HaveShape)
            Malformed("'descr', 'fortran_order' and 'shape' are all required");
        return Header;
    }

  private:
    [[noreturn]] void Malformed(const std::string& What) const
    {
        throw TInputError(std::string(FName) + ": malformed .npy header: " + What);
    }

    char Peek() const { return FPos < FText.size() ? FText[FPos] : '\0'; }
    bool Take(char c)
    {
        // Peek gives a zero character at the end of the text, so the position is tested as well: a
        // zero must not match there and move FPos past the end.
        if (Peek() != c || FPos >= FText.size())
            return false;
        ++FPos;
        return true;
    }
    void Expect(char c)
    {
        if (!Take(c))
            Malformed(std::string("'") + c + "' expected");
    }
    void SkipBlanks()
    {
        while (FPos < FText.size() && (FText[FPos] == ' ' || FText[FPos] == '\t' ||
                                       FText[FPos] == '\n' || FText[FPos] == '\r'))
            ++FPos;
    }
    void Once(bool& Seen, std::string_view Key) const
    {
        if (Seen)
            Malformed("'" + std::string(Key) + "' given twice");
        Seen = true;
    }

    // A quoted string without escapes, which no valid key or dtype needs.
    std::string_view String()
    {
        // Returns a view without the quotes. At the end of the text Peek gives a zero character,
        // which is no quote and is refused.
        const char Quote = Peek();
        if (Quote != '\'' && Quote != '"')
            Malformed("a quoted string expected");
        const size_t Start = ++FPos;
        while (FPos < FText.size() && FText[FPos] != Quote) {
            if (FText[FPos] == '\\')
                Malformed("escapes in strings are not supported");
            ++FPos;
        }
        if (FPos >= FText.size())
            Malformed("unterminated string");
        // FPos stands on the closing quote: its old value gives the length, and the increment
        // steps over the quote. For '<f8' at position 0, Start is 1 and FPos 4, so the length is 3
        // and parsing goes on at 5.
        return FText.substr(Start, FPos++ - Start);
    }

    bool Boolean()
    {
        // What follows the word is left to Parse, which then wants a comma or the closing brace,
        // so Truest fails there.
        if (FText.substr(FPos).starts_with("True")) {
            FPos += 4;
            return true;
        }
        if (FText.substr(FPos).starts_with("False")) {
            FPos += 5;
            return false;
        }
        Malformed("True or False expected");
    }

    void Shape(THeader& Header)
    {
        Expect('(');
        while (true) {
            SkipBlanks();
            if (Take(')'))
                return;
            const uint64_t Size = Integer();
            // Further dimensions are counted but not stored, so that the array is refused later
            // with its true number of dimensions. The forms () and (3,) parse as well, with 0 and
            // 1 dimensions.
            if (Header.Dimensions < 2)
                Header.Shape[Header.Dimensions] = Size;
            ++Header.Dimensions;
            SkipBlanks();
            if (Take(','))
                continue;
            Expect(')');
            return;
        }
    }

    uint64_t Integer()
    {
        const size_t Start = FPos;
        uint64_t Value = 0;
        while (FPos < FText.size() && FText[FPos] >= '0' && FText[FPos] <= '9') {
            const auto Digit = static_cast<uint64_t>(FText[FPos] - '0');
            // Tests before multiplying, as the product could wrap. With Value 1844674407370955161
            // a digit 5 still fits and gives the largest uint64_t, while a digit 6 is refused.
            if (Value > (std::numeric_limits<uint64_t>::max() - Digit) / 10)
                Malformed("a dimension too large");
            Value = Value * 10 + Digit;
            ++FPos;
        }
        if (FPos == Start)
            Malformed("a dimension expected");
        Take('L');  // written by Python 2
        return Value;
    }

    std::string_view FText;
    std::string_view FName;
    size_t FPos = 0;
};

[[noreturn]] void UnsupportedDtype(std::string_view Name, std::string_view Descr)
{
    throw TInputError(std::string(Name) + ": unsupported dtype '" + QuoteInput(Descr) +
                      "' (need float32, float64 or an integer type)");
}

// Splits a type such as >i2 into byte order, kind and size: on a little-endian machine that gives
// Signed, 2 bytes, swapped.
TDtype ParseDtype(std::string_view Name, std::string_view Descr)
{
    if (Descr.size() < 3)
        UnsupportedDtype(Name, Descr);
    const char Order = Descr[0];
    const char Kind = Descr[1];
    const std::string_view Size = Descr.substr(2);
    TDtype Dtype{};
    if (Size == "1")
        Dtype.Size = 1;
    else if (Size == "2")
        Dtype.Size = 2;
    else if (Size == "4")
        Dtype.Size = 4;
    else if (Size == "8")
        Dtype.Size = 8;
    else
        UnsupportedDtype(Name, Descr);
    // A float of 1 or 2 bytes matches none of these branches and ends as unsupported.
    if (Kind == 'f' && (Dtype.Size == 4 || Dtype.Size == 8))
        Dtype.Kind = TKind::Float;
    else if (Kind == 'i')
        Dtype.Kind = TKind::Signed;
    else if (Kind == 'u')
        Dtype.Kind = TKind::Unsigned;
    else
        UnsupportedDtype(Name, Descr);
    constexpr bool Little = std::endian::native == std::endian::little;
    // The mark | means that byte order does not apply, which holds only for values of one byte.
    if (Order == '<')
        Dtype.Swap = !Little;
    else if (Order == '>')
        Dtype.Swap = Little;
    else if (Order == '=' || (Order == '|' && Dtype.Size == 1))
        Dtype.Swap = false;
    else
        UnsupportedDtype(Name, Descr);
    return Dtype;
}

template <class T> T Load(const char* p, bool Swap)
{
    using TBits = std::conditional_t<
        sizeof(T) == 1, uint8_t,
        std::conditional_t<sizeof(T) == 2, uint16_t,
                           std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>>>;
    // The bytes are copied because p need not be aligned for T. They are swapped as an unsigned
    // integer and become a T only afterwards, so a float in the wrong byte order never exists as a
    // float.
    TBits Bits;
    std::memcpy(&Bits, p, sizeof Bits);
    if constexpr (sizeof(T) > 1) {
        if (Swap) {
            if constexpr (sizeof(T) == 2)
                Bits = __builtin_bswap16(Bits);
            else if constexpr (sizeof(T) == 4)
                Bits = __builtin_bswap32(Bits);
            else
                Bits = __builtin_bswap64(Bits);
        }
    }
    return std::bit_cast<T>(Bits);
}

// Locale-free, as the whole program is.
std::string NumberText(double Value)
{
    char Text[32];
    // The shortest form of a double takes at most 24 characters, so the buffer suffices. No
    // terminating zero is written, hence the end taken from Result.ptr.
    const auto Result = std::to_chars(Text, Text + sizeof Text, Value);
    return std::string(Text, Result.ptr);
}

}  // namespace

// Row and Column count from 0 and are shown from 1. Value is the number as the file has it: an
// infinity or NaN gets the first message, a finite double such as 1e39, too large for a float, the
// second.
[[noreturn, gnu::cold]] void FailValue(std::string_view Name, uint64_t Row, uint64_t Column,
                                       double Value)
{
    const std::string Where = std::string(Name) + ": row " + std::to_string(Row + 1) + ", column " +
                              std::to_string(Column + 1) + ": ";
    if (!std::isfinite(Value))
        throw TInputError(Where + NumberText(Value) + " is not a finite number");
    throw TInputError(Where + NumberText(Value) + " is out of range for single precision");
}

namespace
{

// Where the values go and what they may be.
struct TTarget {
    std::string_view Name;
    uint64_t Rows, Columns;
    bool FortranOrder;
    bool Scatter;  // Fortran order written to its place at once (else kept in file order)
    bool AllowMissing;
    std::optional<double> NoData;
    // Start of the whole grid, not of the chunk. It is set anew for each chunk, since a growing
    // vector may move its values.
    float* Out;
};

// Values First .. First + Count - 1 of the file, in file order, from Data.
template <class T>
void Convert(const char* Data, uint64_t First, size_t Count, bool Swap, const TTarget& Target)
{
    // In Fortran order the row index runs fastest. In a 3 x 4 array, element 5 is then row 5 % 3 =
    // 2, column 5 / 3 = 1; in C order it is row 1, column 1.
    const auto Place = [&](uint64_t Element) {
        if (Target.FortranOrder)
            return std::pair{Element % Target.Rows, Element / Target.Rows};
        return std::pair{Element / Target.Columns, Element % Target.Columns};
    };
    for (size_t i = 0; i < Count; ++i) {
        const uint64_t Element = First + i;
        const T Value = Load<T>(Data + i * sizeof(T), Swap);
        float Stored = static_cast<float>(Value);
        // The marker is compared with the value in its own type, before rounding to float. This
        // comes ahead of the finiteness test, so a marker that is infinite or beyond the float
        // range still counts as missing.
        if (IsNoData(Value, Target.NoData)) [[unlikely]] {
            Stored = std::numeric_limits<float>::quiet_NaN();
        } else if constexpr (std::is_floating_point_v<T>) {
            // Testing the converted value catches NaN, infinities and doubles too large for a
            // float at once; of these only NaN may pass, and only where missing values are
            // allowed. Integers need no test, as even the largest uint64_t, about 1.8e19, is
            // within the float range.
            if (!std::isfinite(Stored)) [[unlikely]] {
                if (!std::isnan(Value) || !Target.AllowMissing) {
                    const auto [Row, Column] = Place(Element);
                    FailValue(Target.Name, Row, Column, Value);
                }
                Stored = std::numeric_limits<float>::quiet_NaN();
            }
        }
        if (Target.Scatter) {
            // Element 5 of a 3 x 4 array in Fortran order, row 2 and column 1, lands at 2 * 4 + 1
            // = 9.
            const auto [Row, Column] = Place(Element);
            Target.Out[Row * Target.Columns + Column] = Stored;
        } else {
            Target.Out[Element] = Stored;
        }
    }
}

using TConverter = void (*)(const char*, uint64_t, size_t, bool, const TTarget&);

// Chosen once per array, so the loop over the values has no type to decide. It relies on
// ParseDtype having let through only sizes 1, 2, 4 and 8, and only 4 and 8 for floats; the
// defaults stand for 8.
TConverter ConverterOf(const TDtype& Dtype)
{
    switch (Dtype.Kind) {
    case TKind::Float:
        return Dtype.Size == 4 ? Convert<float> : Convert<double>;
    case TKind::Signed:
        switch (Dtype.Size) {
        case 1:
            return Convert<int8_t>;
        case 2:
            return Convert<int16_t>;
        case 4:
            return Convert<int32_t>;
        default:
            return Convert<int64_t>;
        }
    case TKind::Unsigned:
        switch (Dtype.Size) {
        case 1:
            return Convert<uint8_t>;
        case 2:
            return Convert<uint16_t>;
        case 4:
            return Convert<uint32_t>;
        default:
            return Convert<uint64_t>;
        }
    }
    return nullptr;
}

// Reads and counts what is left of the input, without keeping it.
uint64_t CountRest(TInputStream& In)
{
    // The bytes at hand are consumed before each Fill, which would otherwise count them again and
    // return false on a full buffer as it does at the end. If the source has a limit and the input
    // goes beyond it, the limit's error leaves from here instead of a count.
    uint64_t Count = In.Available();
    In.Consume(In.Available());
    while (In.Fill()) {
        Count += In.Available();
        In.Consume(In.Available());
    }
    return Count;
}

// Headers are a few hundred bytes; NumPy itself refuses those beyond ten thousand.
constexpr uint64_t MaxHeaderLength = 65536;
// Bytes of the array read and converted at a time.
constexpr size_t ChunkBytes = size_t{1} << 20;

}  // namespace

bool IsNpy(std::string_view Data)
{
    return Data.starts_with(Signature);
}

TGrid ReadNpyStream(TInputStream& In, std::string_view Name, const TReadOptions& Options)
{
    const std::string Where = std::string(Name) + ": ";
    // The stream need not be at its beginning, so the bytes used by the header are later measured
    // from here.
    const uint64_t Start = In.Position();
    // Twelve bytes are the longest prefix: signature, two version bytes and a length of four. The
    // result is ignored because version 1 needs only ten; the checks below go by what arrived.
    In.Want(12);
    const std::string_view Begin(In.Begin(), In.Available());
    if (!IsNpy(Begin))
        throw TInputError(Where + "not a .npy file (no \\x93NUMPY signature)");
    if (Begin.size() < 10)
        throw TInputError(Where + "truncated .npy header");
    const auto Major = static_cast<unsigned char>(Begin[6]);
    const auto Minor = static_cast<unsigned char>(Begin[7]);
    size_t Prefix = 10;
    uint64_t HeaderLength = 0;
    if (Major == 1) {
        // The length is little-endian on every machine: bytes 0x76 0x00 give 118. Two bytes reach
        // at most 65535, so a version 1 header stays below MaxHeaderLength.
        HeaderLength = static_cast<unsigned char>(Begin[8]) |
                       static_cast<uint64_t>(static_cast<unsigned char>(Begin[9])) << 8;
    } else if (Major == 2 || Major == 3) {
        Prefix = 12;
        if (Begin.size() < Prefix)
            throw TInputError(Where + "truncated .npy header");
        // Goes from the highest byte down: 00 01 00 00 gives 256. The casts to unsigned char keep
        // bytes from 0x80 up from turning negative.
        for (int i = 3; i >= 0; --i)
            HeaderLength = HeaderLength << 8 | static_cast<unsigned char>(Begin[8 + i]);
    } else {
        throw TInputError(Where + "unsupported .npy version " + std::to_string(Major) + "." +
                          std::to_string(Minor));
    }
    // The input's size, where it is known, is held against every promise before anything is
    // read or allocated for it.
    const std::optional<uint64_t> Whole = TStreamSource(In).Size();
    const auto Truncated = [&](uint64_t Held) {
        return TInputError(Where + "truncated .npy header (" + std::to_string(HeaderLength) +
                           " bytes promised, " + std::to_string(Held) + " in the file)");
    };
    // The minimum keeps the subtraction from wrapping when the known size is smaller than the
    // prefix. With 100 bytes in all and a prefix of 10, a header of 118 bytes is refused with 90
    // held.
    if (Whole && HeaderLength > *Whole - std::min<uint64_t>(*Whole, Prefix))
        throw Truncated(*Whole - std::min<uint64_t>(*Whole, Prefix));
    if (HeaderLength > MaxHeaderLength) {
        // Without a size known, the input is counted (as far as its limit), so that the same
        // bytes fail alike however they arrive.
        if (!Whole) {
            // Nothing has been consumed yet, so the count includes the prefix. It uses up the
            // stream, which does no harm as both ways on end in an error.
            const uint64_t Held = CountRest(In) - Prefix;
            if (HeaderLength > Held)
                throw Truncated(Held);
        }
        throw TInputError(Where + "malformed .npy header: " + std::to_string(HeaderLength) +
                          " bytes long, at most " + std::to_string(MaxHeaderLength) + " are read");
    }
    // Want caps its count at the buffer's capacity and would then report success too early. The
    // header limit prevents that: 12 + 65536 bytes fit the least capacity of 131072.
    if (!In.Want(Prefix + HeaderLength))
        throw Truncated(In.Available() - Prefix);
    // In.Begin() is asked for again because Want may have moved the bytes, which leaves the
    // earlier view Begin stale.
    const THeader Header =
        THeaderParser(std::string_view(In.Begin() + Prefix, HeaderLength), Name).Parse();
    const TDtype Dtype = ParseDtype(Name, Header.Descr);
    if (Header.Dimensions != 2)
        throw TInputError(Where + "a " + std::to_string(Header.Dimensions) +
                          "-dimensional array; only 2-dimensional arrays can be drawn");
    const uint64_t Rows = Header.Shape[0];
    const uint64_t Columns = Header.Shape[1];
    CheckGridSize(Name, Rows, Columns);
    // Only now may the header go, as the dtype text pointed into it. From here the stream stands
    // at the first value.
    In.Consume(Prefix + HeaderLength);

    uint64_t Values = 0, Promised = 0;
    // When the first product overflows, the second is not computed and Promised stays 0, so
    // Overflow is tested before Promised wherever it is compared below. A 3 x 4 array of 8-byte
    // values gives 12 values and 96 bytes.
    const bool Overflow = __builtin_mul_overflow(Rows, Columns, &Values) ||
                          __builtin_mul_overflow(Values, Dtype.Size, &Promised);
    const auto Broken = [&](uint64_t Held) {
        return TInputError(Where + "the header promises " + std::to_string(Rows) + " x " +
                           std::to_string(Columns) + " values of " + std::to_string(Dtype.Size) +
                           " bytes, the file holds " + std::to_string(Held) + " bytes of data");
    };
    const auto Beyond = [&](uint64_t Extra) {
        return TInputError(Where + std::to_string(Extra) + " bytes follow the array's data");
    };
    if (Whole) {
        // What is left after prefix and header: 224 bytes in all with 10 + 118 consumed leave 96,
        // just enough for 3 x 4 doubles.
        const uint64_t Held = *Whole - (In.Position() - Start);
        if (Overflow || Promised > Held)
            throw Broken(Held);
        if (Promised < Held)
            throw Beyond(Held - Promised);
    } else if (Overflow || Promised > Options.MaxInput) {
        // More than the input may hold: what it does hold is counted for the message, which
        // the input limit bounds.
        throw Broken(CountRest(In));
    }

    // With the bytes there and checked, the grid is taken at once and the values go to their
    // places; otherwise (a size an archive declares, or none) it grows with the data that
    // arrive, and values in Fortran order are put in place at the end.
    const bool AtOnce = Whole && In.SizeHeld();
    TGrid Grid;
    Grid.Rows = static_cast<int32_t>(Rows);
    Grid.Columns = static_cast<int32_t>(Columns);
    if (AtOnce)
        Grid.Values.resize(static_cast<size_t>(Values));
    // Scattering needs the full grid in place: in Fortran order the second value already belongs
    // at index Columns, which a grid still growing may not have reached.
    TTarget Target{Name,
                   Rows,
                   Columns,
                   Header.FortranOrder,
                   AtOnce && Header.FortranOrder,
                   Options.AllowsMissing(),
                   Options.NoData,
                   nullptr};
    const TConverter Converter = ConverterOf(Dtype);
    // A chunk holds whole values, 131072 of 8 bytes each, so none is split between two reads; a
    // small array gets a buffer of just its own size.
    const size_t PerChunk =
        static_cast<size_t>(std::min<uint64_t>(ChunkBytes / Dtype.Size, Values));
    std::vector<char> Chunk(PerChunk * Dtype.Size);
    uint64_t Done = 0;
    while (Done < Values) {
        const size_t Wanted = static_cast<size_t>(std::min<uint64_t>(PerChunk, Values - Done));
        const size_t Got = In.Read(Chunk.data(), Wanted * Dtype.Size);
        // Read comes back short only at the end of the input, so the data are truncated. This can
        // happen even after the size check, since a file may shrink while it is read.
        if (Got < Wanted * Dtype.Size)
            throw Broken(Done * Dtype.Size + Got);
        if (!AtOnce)
            Grid.Values.resize(static_cast<size_t>(Done + Wanted));
        // Taken after the resize, which may have moved the values. Converter indexes from the
        // start of the grid, with Done as the first element.
        Target.Out = Grid.Values.data();
        try {
            Converter(Chunk.data(), Done, Wanted, Dtype.Swap, Target);
        } catch (const TInputError&) {
            // A size known beforehand is checked first; without one, the size found on the
            // way has the same say, so that the same bytes fail alike however they arrive.
            if (!Whole) {
                // The failing chunk was read in full, so all of it counts as held, along with what
                // came before and what is still to come.
                const uint64_t Held = (Done + Wanted) * Dtype.Size + CountRest(In);
                if (Held > Promised)
                    throw Beyond(Held - Promised);
                if (Held < Promised)
                    throw Broken(Held);
            }
            // The sizes agree, so the fault in the value itself is what gets reported.
            throw;
        }
        Done += Wanted;
    }
    // For an input of unknown size this is where surplus data show up; for a file of known size it
    // notices one that grew during reading.
    if (const uint64_t Extra = CountRest(In))
        throw Beyond(Extra);
    if (Header.FortranOrder && !Target.Scatter) {
        // The file's order runs down the columns, so the value of row 2, column 1 in a 3 x 4 array
        // moves from 1 * 3 + 2 = 5 to 2 * 4 + 1 = 9. This takes a second buffer as large as the
        // grid for a moment.
        std::vector<float> Rowwise(Grid.Values.size());
        for (uint64_t c = 0; c < Columns; ++c)
            for (uint64_t r = 0; r < Rows; ++r)
                Rowwise[r * Columns + c] = Grid.Values[c * Rows + r];
        Grid.Values = std::move(Rowwise);
    }
    return Grid;
}

// Memory has a known size with its bytes at hand, so the grid is allocated at once. The grid owns
// its values, and Data need only last for the call.
TGrid ReadNpyGrid(std::string_view Data, std::string_view Name, const TReadOptions& Options)
{
    TMemorySource Source(Data);
    TInputStream In(Source);
    return ReadNpyStream(In, Name, Options);
}

}  // namespace graph3d::render
