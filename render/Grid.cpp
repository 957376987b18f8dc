#include "render/Grid.h"

namespace graph3d::render
{

std::string QuoteInput(std::string_view Text, size_t Limit)
{
    std::string Quoted;
    const bool Cut = Text.size() > Limit;
    for (const char c : Text.substr(0, Limit)) {
        const auto Byte = static_cast<unsigned char>(c);
        if (Byte < 0x20 || Byte == 0x7F) {
            constexpr char Hex[] = "0123456789abcdef";
            Quoted += "\\x";
            Quoted += Hex[Byte >> 4];
            Quoted += Hex[Byte & 0xF];
        } else {
            Quoted += c;
        }
    }
    if (Cut)
        Quoted += "...";
    return Quoted;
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
    if (Rows > INT32_MAX || Columns > INT32_MAX)
        throw TInputError(Where + "too many rows or columns (" + std::to_string(Rows) + " x " +
                          std::to_string(Columns) + ")");
}

}  // namespace graph3d::render
