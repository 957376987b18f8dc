#include "render/NpyGrid.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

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
        return FText.substr(Start, FPos++ - Start);
    }

    bool Boolean()
    {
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
    if (Kind == 'f' && (Dtype.Size == 4 || Dtype.Size == 8))
        Dtype.Kind = TKind::Float;
    else if (Kind == 'i')
        Dtype.Kind = TKind::Signed;
    else if (Kind == 'u')
        Dtype.Kind = TKind::Unsigned;
    else
        UnsupportedDtype(Name, Descr);
    constexpr bool Little = std::endian::native == std::endian::little;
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
    const auto Result = std::to_chars(Text, Text + sizeof Text, Value);
    return std::string(Text, Result.ptr);
}

[[noreturn, gnu::cold]] void FailValue(std::string_view Name, size_t Row, size_t Column,
                                       double Value)
{
    const std::string Where = std::string(Name) + ": row " + std::to_string(Row + 1) + ", column " +
                              std::to_string(Column + 1) + ": ";
    if (!std::isfinite(Value))
        throw TInputError(Where + NumberText(Value) + " is not a finite number");
    throw TInputError(Where + NumberText(Value) + " is out of range for single precision");
}

template <class T>
void Convert(const char* Data, const TDtype& Dtype, bool FortranOrder, TGrid& Grid,
             std::string_view Name, bool Missing = false)
{
    const auto Rows = static_cast<size_t>(Grid.Rows);
    const auto Columns = static_cast<size_t>(Grid.Columns);
    float* Out = Grid.Values.data();
    for (size_t r = 0; r < Rows; ++r) {
        for (size_t c = 0; c < Columns; ++c) {
            const size_t Index = FortranOrder ? c * Rows + r : r * Columns + c;
            const T Value = Load<T>(Data + Index * sizeof(T), Dtype.Swap);
            float Stored = static_cast<float>(Value);
            if constexpr (std::is_floating_point_v<T>) {
                if (!std::isfinite(Stored) && !(Missing && std::isnan(Stored))) [[unlikely]]
                    FailValue(Name, r, c, Value);
            }
            Out[r * Columns + c] = Stored;
        }
    }
}

}  // namespace

bool IsNpy(std::string_view Data)
{
    return Data.starts_with(Signature);
}

TGrid ReadNpyGrid(std::string_view Data, std::string_view Name, bool Missing)
{
    const std::string Where = std::string(Name) + ": ";
    if (!IsNpy(Data))
        throw TInputError(Where + "not a .npy file (no \\x93NUMPY signature)");
    if (Data.size() < 10)
        throw TInputError(Where + "truncated .npy header");
    const auto Major = static_cast<unsigned char>(Data[6]);
    const auto Minor = static_cast<unsigned char>(Data[7]);
    size_t Prefix = 10;
    uint64_t HeaderLength = 0;
    if (Major == 1) {
        HeaderLength = static_cast<unsigned char>(Data[8]) |
                       static_cast<uint64_t>(static_cast<unsigned char>(Data[9])) << 8;
    } else if (Major == 2 || Major == 3) {
        Prefix = 12;
        if (Data.size() < Prefix)
            throw TInputError(Where + "truncated .npy header");
        for (int i = 3; i >= 0; --i)
            HeaderLength = HeaderLength << 8 | static_cast<unsigned char>(Data[8 + i]);
    } else {
        throw TInputError(Where + "unsupported .npy version " + std::to_string(Major) + "." +
                          std::to_string(Minor));
    }
    if (HeaderLength > Data.size() - Prefix)
        throw TInputError(Where + "truncated .npy header (" + std::to_string(HeaderLength) +
                          " bytes promised, " + std::to_string(Data.size() - Prefix) +
                          " in the file)");
    const THeader Header = THeaderParser(Data.substr(Prefix, HeaderLength), Name).Parse();
    const TDtype Dtype = ParseDtype(Name, Header.Descr);
    if (Header.Dimensions != 2)
        throw TInputError(Where + "a " + std::to_string(Header.Dimensions) +
                          "-dimensional array; only 2-dimensional arrays can be drawn");
    const uint64_t Rows = Header.Shape[0];
    const uint64_t Columns = Header.Shape[1];
    CheckGridSize(Name, Rows, Columns);

    const size_t DataStart = Prefix + HeaderLength;
    const uint64_t Held = Data.size() - DataStart;
    uint64_t Promised = 0;
    if (__builtin_mul_overflow(Rows, Columns, &Promised) ||
        __builtin_mul_overflow(Promised, Dtype.Size, &Promised) || Promised > Held)
        throw TInputError(Where + "the header promises " + std::to_string(Rows) + " x " +
                          std::to_string(Columns) + " values of " + std::to_string(Dtype.Size) +
                          " bytes, the file holds " + std::to_string(Held) + " bytes of data");
    if (Promised < Held)
        throw TInputError(Where + std::to_string(Held - Promised) +
                          " bytes follow the array's data");

    TGrid Grid;
    Grid.Rows = static_cast<int32_t>(Rows);
    Grid.Columns = static_cast<int32_t>(Columns);
    Grid.Values.resize(static_cast<size_t>(Rows * Columns));
    const char* Values = Data.data() + DataStart;
    const bool F = Header.FortranOrder;
    switch (Dtype.Kind) {
    case TKind::Float:
        if (Dtype.Size == 4)
            Convert<float>(Values, Dtype, F, Grid, Name, Missing);
        else
            Convert<double>(Values, Dtype, F, Grid, Name, Missing);
        break;
    case TKind::Signed:
        switch (Dtype.Size) {
        case 1:
            Convert<int8_t>(Values, Dtype, F, Grid, Name);
            break;
        case 2:
            Convert<int16_t>(Values, Dtype, F, Grid, Name);
            break;
        case 4:
            Convert<int32_t>(Values, Dtype, F, Grid, Name);
            break;
        default:
            Convert<int64_t>(Values, Dtype, F, Grid, Name);
            break;
        }
        break;
    case TKind::Unsigned:
        switch (Dtype.Size) {
        case 1:
            Convert<uint8_t>(Values, Dtype, F, Grid, Name);
            break;
        case 2:
            Convert<uint16_t>(Values, Dtype, F, Grid, Name);
            break;
        case 4:
            Convert<uint32_t>(Values, Dtype, F, Grid, Name);
            break;
        default:
            Convert<uint64_t>(Values, Dtype, F, Grid, Name);
            break;
        }
        break;
    }
    return Grid;
}

}  // namespace graph3d::render
