// The general floating format ("%.Ng") and the locale's decimal separator.

#include <graph3d/platform/SysUtils.h>

#include "System.h"

#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

namespace graph3d::platform
{

namespace
{

std::optional<std::string>& SeparatorSetting()
{
    static std::optional<std::string> separator;
    return separator;
}

// The significant digits of a magnitude, with value = 0.d1d2d3... × 10^(Exponent + 1).
struct TDecimal {
    std::string Digits;
    int Exponent = 0;
};

// Every significant digit of a positive finite value, exactly. A whole number of e bits has
// at most 0.31 e + 1 digits; with m odd, m × 2^-k = m × 5^k × 10^-k has at most 21 + 0.7 k.
// The C library prints that many digits of the exact binary value.
TDecimal ExactDigits(Extended magnitude)
{
    int binaryExponent = 0;
    Extended mantissa = std::frexp(magnitude, &binaryExponent);  // magnitude = mantissa × 2^e
    int fractionBits = 64 - binaryExponent;
    Extended whole = std::ldexp(mantissa, 64);
    while (fractionBits > 0 && std::fmod(whole, 2.0L) == 0) {
        whole /= 2;
        --fractionBits;
    }
    const int digitBound =
        fractionBits > 0 ? 22 + fractionBits * 7 / 10 + 1 : binaryExponent * 31 / 100 + 2;

    std::vector<char> text(static_cast<size_t>(digitBound) + 16);
    std::snprintf(text.data(), text.size(), "%.*Le", digitBound, magnitude);
    const std::string printed(text.data());
    const size_t e = printed.find('e');

    TDecimal result;
    result.Digits = printed.substr(0, 1) + printed.substr(2, e - 2);
    result.Exponent = std::stoi(printed.substr(e + 1));
    return result;
}

// Rounds to `precision` digits, halves away from zero, and drops trailing zeros.
TDecimal RoundDigits(TDecimal d, int precision)
{
    const bool up = d.Digits.size() > static_cast<size_t>(precision) &&
                    d.Digits[static_cast<size_t>(precision)] >= '5';
    d.Digits.resize(static_cast<size_t>(precision), '0');
    if (up) {
        ptrdiff_t k = precision - 1;
        while (k >= 0 && d.Digits[static_cast<size_t>(k)] == '9')
            d.Digits[static_cast<size_t>(k--)] = '0';
        if (k >= 0) {
            ++d.Digits[static_cast<size_t>(k)];
        } else {
            d.Digits.insert(d.Digits.begin(), '1');
            d.Digits.pop_back();
            ++d.Exponent;
        }
    }
    while (d.Digits.size() > 1 && d.Digits.back() == '0')
        d.Digits.pop_back();
    return d;
}

std::string Plain(const TDecimal& d)
{
    if (d.Exponent < 0)
        return "0" + DecimalSeparator() + std::string(static_cast<size_t>(-d.Exponent - 1), '0') +
               d.Digits;
    const size_t whole = static_cast<size_t>(d.Exponent) + 1;
    if (d.Digits.size() <= whole)
        return d.Digits + std::string(whole - d.Digits.size(), '0');
    return d.Digits.substr(0, whole) + DecimalSeparator() + d.Digits.substr(whole);
}

std::string Scientific(const TDecimal& d)
{
    std::string text = d.Digits.substr(0, 1);
    if (d.Digits.size() > 1)
        text += DecimalSeparator() + d.Digits.substr(1);
    return text + "E" + std::to_string(d.Exponent);
}

}  // namespace

const std::string& DecimalSeparator()
{
    std::optional<std::string>& separator = SeparatorSetting();
    if (!separator)
        separator = SystemDecimalSeparator();
    return *separator;
}

void SetDecimalSeparator(std::string separator)
{
    SeparatorSetting() = std::move(separator);
}

std::string FormatGeneral(Extended value, int precision)
{
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";
    if (value == 0)
        return "0";
    if (precision < 2)
        precision = 2;

    const TDecimal rounded = RoundDigits(ExactDigits(std::fabs(value)), precision);
    const bool plain = rounded.Exponent >= -4 && rounded.Exponent < precision;
    std::string text = value < 0 ? "-" : "";
    text += plain ? Plain(rounded) : Scientific(rounded);
    return text;
}

}  // namespace graph3d::platform
