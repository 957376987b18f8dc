#pragma once
// Reads the fuzzer's bytes as arguments. Every byte string is a valid input: a read past
// the end yields zeros. Most values are drawn from tables of the values that break code
// (limits, NaN, infinities, denormals, the bounds the control checks); the rest are raw.

#include <graph3d/platform/Types.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace graph3d
{

class TFuzzInput
{
  public:
    TFuzzInput(const uint8_t* data, size_t size) : FData(data), FSize(size) {}

    bool Exhausted() const { return FPos >= FSize; }

    uint8_t Byte();
    bool Bool() { return (Byte() & 1) != 0; }
    // A value in 0..count-1.
    uint32_t Choice(uint32_t count) { return Byte() % count; }
    int16_t Int16();
    int32_t Int32();
    float Float();
    TColor Color();
    // Up to 24 characters of any code, control characters and invalid UTF-8 included.
    std::string Text();
    // A size in pixels from 0 to 4096.
    int32_t Extent();

  private:
    uint32_t Raw32();

    const uint8_t* FData;
    size_t FSize;
    size_t FPos = 0;
};

}  // namespace graph3d
