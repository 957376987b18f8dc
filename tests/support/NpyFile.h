#pragma once
// .npy files built byte by byte, for the readers' and the program's tests.

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// The signature, version 1.0 and the header padded as NumPy pads it, then Data.
inline std::string NpyFile(const std::string& Header, const std::string& Data,
                           unsigned char Major = 1)
{
    std::string Text = Header;
    const size_t Prefix = Major == 1 ? 10 : 12;
    while ((Prefix + Text.size() + 1) % 64 != 0)
        Text += ' ';
    Text += '\n';
    std::string File("\x93NUMPY", 6);
    File += static_cast<char>(Major);
    File += '\0';
    const auto Length = static_cast<uint32_t>(Text.size());
    for (size_t i = 0; i < Prefix - 8; ++i)
        File += static_cast<char>((Length >> (8 * i)) & 0xFF);
    return File + Text + Data;
}

inline std::string NpyHeader(const std::string& Descr, bool Fortran, const std::string& Shape)
{
    return "{'descr': '" + Descr + "', 'fortran_order': " + (Fortran ? "True" : "False") +
           ", 'shape': " + Shape + ", }";
}

// Values of type T in the given byte order, in the order given.
template <class T> std::string NpyData(const std::vector<double>& Values, bool BigEndian = false)
{
    std::string Data;
    for (const double v : Values) {
        const T Value = static_cast<T>(v);
        char Bytes[sizeof(T)];
        std::memcpy(Bytes, &Value, sizeof(T));
        if (BigEndian != (std::endian::native == std::endian::big))
            for (size_t i = 0; i < sizeof(T) / 2; ++i)
                std::swap(Bytes[i], Bytes[sizeof(T) - 1 - i]);
        Data.append(Bytes, sizeof(T));
    }
    return Data;
}
