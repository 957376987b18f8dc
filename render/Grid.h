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

struct TGrid {
    int32_t Rows = 0;
    int32_t Columns = 0;
    std::vector<float> Values;  // row by row: Values[Row * Columns + Column]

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
class TReadProgress
{
  public:
    virtual ~TReadProgress() = default;
    virtual void Advance(size_t Done, size_t Total) = 0;
};

// A piece of untrusted input fit to be quoted in a message: at most `Limit` bytes, with
// control characters written as \xNN so that nothing reaches the terminal as a command.
std::string QuoteInput(std::string_view Text, size_t Limit = 40);

// The smallest grid the control can draw has 2 rows of 2 values; fewer raise TInputError.
void CheckGridSize(std::string_view Name, uint64_t Rows, uint64_t Columns);

}  // namespace graph3d::render
