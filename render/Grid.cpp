/*
 * Helpers for messages about grid input: they quote text, refuse grid sizes that cannot be drawn
 * and write byte counts. QuoteInput walks the text, copies printable ASCII and the sequences that
 * PrintableSequence accepts, and escapes other bytes one at a time.
 */
#include "render/Grid.h"

#include <iterator>

namespace graph3d::render
{

namespace
{

// The length of the valid UTF-8 sequence at the start of Text that encodes a printable
// character, or 0: a stray or truncated byte, an overlong form, a surrogate, a code point
// beyond U+10FFFF, or a C1 control character.
size_t PrintableSequence(std::string_view Text)
{
    const auto Byte = [&](size_t i) { return static_cast<unsigned char>(Text[i]); };
    // Text must hold at least one byte here; its length is tested only once the lead byte has told
    // how many are needed.
    const unsigned char Lead = Byte(0);
    size_t Length = 0;
    uint32_t Code = 0;
    // C0 and C1 could only begin overlong forms, and F5 and above only codes beyond U+10FFFF, so
    // neither counts as a lead byte.
    if (Lead >= 0xC2 && Lead <= 0xDF) {
        Length = 2;
        Code = Lead & 0x1F;
    } else if (Lead >= 0xE0 && Lead <= 0xEF) {
        Length = 3;
        Code = Lead & 0x0F;
    } else if (Lead >= 0xF0 && Lead <= 0xF4) {
        Length = 4;
        Code = Lead & 0x07;
    } else {
        return 0;
    }
    if (Text.size() < Length)
        return 0;
    for (size_t i = 1; i < Length; ++i) {
        if ((Byte(i) & 0xC0) != 0x80)
            return 0;
        Code = Code << 6 | (Byte(i) & 0x3F);
    }
    // Indexed by Length: the smallest code that needs so many bytes. E0 80 AF decodes to 0x2F,
    // below 0x800, and is refused as overlong.
    constexpr uint32_t Least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (Code < Least[Length] || (Code >= 0xD800 && Code <= 0xDFFF) || Code > 0x10FFFF ||
        Code <= 0x9F)
        return 0;
    return Length;
}

}  // namespace

std::string QuoteInput(std::string_view Text, size_t Limit)
{
    std::string Quoted;
    // The limit counts bytes of the input, so the result can be longer: an escaped byte takes four
    // characters.
    const std::string_view Shown = Text.substr(0, Limit);
    for (size_t i = 0; i < Shown.size();) {
        const auto Byte = static_cast<unsigned char>(Shown[i]);
        if (Byte >= 0x20 && Byte < 0x7F) {
            Quoted += Shown[i++];
            continue;
        }
        // A character cut by the limit is judged whole, and left out with the rest.
        if (const size_t Length = Byte >= 0x80 ? PrintableSequence(Text.substr(i)) : 0) {
            // With a limit of 40, a two-byte character at index 39 would end at 41, so the loop
            // stops and only the dots follow.
            if (i + Length > Shown.size())
                break;
            Quoted.append(Shown.substr(i, Length));
            i += Length;
            continue;
        }
        constexpr char Hex[] = "0123456789abcdef";
        Quoted += "\\x";
        Quoted += Hex[Byte >> 4];
        Quoted += Hex[Byte & 0xF];
        ++i;
    }
    if (Text.size() > Limit)
        Quoted += "...";
    return Quoted;
}

std::string Quoted(std::string_view Text)
{
    std::string Result = "'";
    Result += QuoteInput(Text);
    Result += '\'';
    return Result;
}

void CheckGridSize(std::string_view Name, uint64_t Rows, uint64_t Columns)
{
    const std::string Where = std::string(Name) + ": ";
    if (Rows == 0)
        throw TInputError(Where + "no data");
    if (Rows < 2)
        throw TInputError(Where + "1 row of data, at least 2 are needed");
    if (Columns < 2)
        throw TInputError(Where + std::to_string(Columns) +
                          " value per row, at least 2 are needed");
    // TGrid keeps both counts as int32_t, so larger ones have to be refused before they are
    // narrowed.
    if (Rows > INT32_MAX || Columns > INT32_MAX)
        throw TInputError(Where + "too many rows or columns (" + std::to_string(Rows) + " x " +
                          std::to_string(Columns) + ")");
}

std::string SizeText(uint64_t Bytes)
{
    constexpr const char* Units[] = {"bytes", "KiB", "MiB", "GiB", "TiB", "PiB", "EiB"};
    size_t Unit = 0;
    uint64_t Amount = Bytes;
    // Only an exact multiple moves up a unit, so nothing is rounded: 524288 becomes "512 KiB",
    // while 1536 stays "1536 bytes".
    while (Unit + 1 < std::size(Units) && Amount >= 1024 && Amount % 1024 == 0) {
        Amount /= 1024;
        ++Unit;
    }
    return std::to_string(Amount) + " " + Units[Unit];
}

}  // namespace graph3d::render
