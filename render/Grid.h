#pragma once
// A grid of heights read from a data file, and the error every reader raises for input it
// cannot use. Rows become the control's data lines in file order.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace graph3d::render
{

// The ground positions of a row's first and last value; the values between lie equally
// spaced on the segment between them.
struct TRowPlace {
    float X0, Y0, X1, Y1;
};

struct TGrid {
    int32_t Rows = 0;
    int32_t Columns = 0;
    std::vector<float> Values;  // row by row: Values[Row * Columns + Column]; NaN is missing
    // One per row when the file gave the positions (x y z triples); empty for a matrix,
    // whose row r lies at y = r with its values at x = 0 .. Columns - 1.
    std::vector<TRowPlace> Places;
    // Told to a person reading on a terminal: how the file was read, when it was a guess.
    std::vector<std::string> Notes;
    // Always told: the file was read, but perhaps not as its writer meant.
    std::vector<std::string> Warnings;

    float At(int32_t Row, int32_t Column) const
    {
        return Values[static_cast<size_t>(Row) * static_cast<size_t>(Columns) +
                      static_cast<size_t>(Column)];
    }
};

// Input that cannot be drawn. The message is complete and begins with the input's name,
// as in "grid.csv:12:5: 'abc' is not a number".
class TInputError : public std::runtime_error
{
  public:
    using std::runtime_error::runtime_error;
};

// Told now and then how far a reader has come, so a long read can show its progress.
// Total is 0 when the input's size is not known beforehand.
class TReadProgress
{
  public:
    virtual ~TReadProgress() = default;
    virtual void Advance(size_t Done, size_t Total) = 0;
};

// A piece of untrusted input fit to be quoted in a message: at most `Limit` bytes, with
// control characters (C0, DEL and C1) and bytes that are not valid UTF-8 written as \xNN,
// so that nothing reaches the terminal as a command.
std::string QuoteInput(std::string_view Text, size_t Limit = 40);
// The same between single quotes.
std::string Quoted(std::string_view Text);

// The smallest grid the control can draw has 2 rows of 2 values; fewer raise TInputError.
void CheckGridSize(std::string_view Name, uint64_t Rows, uint64_t Columns);

// A number of bytes as a person writes it: "4 GiB", "512 KiB", "1000 bytes".
std::string SizeText(uint64_t Bytes);

}  // namespace graph3d::render
