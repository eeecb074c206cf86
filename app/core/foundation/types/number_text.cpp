#include "core/foundation/types/number_text.h"

#include <charconv>
#include <cmath>
#include <string>

namespace velmora {

QString doubleToString(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    if (value == 0)
        return std::signbit(value) ? QStringLiteral("-0.0") : QStringLiteral("0.0");

    // Shortest digits and the decimal exponent, from the scientific form "d.ddde±x".
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    std::string sci(buf, res.ptr);
    bool negative = sci[0] == '-';
    if (negative)
        sci.erase(0, 1);
    size_t ePos = sci.find('e');
    int exponent = std::stoi(sci.substr(ePos + 1));
    std::string digits;
    for (size_t i = 0; i < ePos; ++i)
        if (sci[i] != '.')
            digits += sci[i];
    const int n = int(digits.size());
    // Position of the decimal point relative to the digits (JS "n" in Number::toString).
    const int point = exponent + 1;
    std::string out;
    if (point > 21 || point < -5) {
        out = digits.substr(0, 1);
        if (n > 1)
            out += "." + digits.substr(1);
        out += "e";
        out += (point - 1 >= 0) ? "+" : "-";
        out += std::to_string(std::abs(point - 1));
    } else if (point >= n) {
        out = digits + std::string(size_t(point - n), '0') + ".0";
    } else if (point > 0) {
        out = digits.substr(0, size_t(point)) + "." + digits.substr(size_t(point));
    } else {
        out = "0." + std::string(size_t(-point), '0') + digits;
    }
    if (negative)
        out.insert(0, "-");
    return QString::fromStdString(out);
}

QString doubleToJsonText(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("null");
    return doubleToString(value);
}

} // namespace velmora
