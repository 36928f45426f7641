/*
 * Turns a stored setting into the integer, real, truth value or text that a caller asks for,
 * whatever type it was written as. Each conversion switches on type() and takes the matching
 * alternative of m_value. Text that holds no number reads as 0, and data reads as 0 or false; only
 * toText() can report that there is no answer.
 */
#include "settings/SettingsValue.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace pictavo::settings {

namespace {
// Leading blanks and a plus sign, which from_chars does not take.
const char* skipToNumber(const std::string& text) {
    const char* p = text.c_str();
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r')
        ++p;
    if (*p == '+')
        ++p;
    return p;
}

std::int64_t leadingInteger(const std::string& text) {
    const char* begin = skipToNumber(text);
    const char* end = text.c_str() + text.size();
    std::int64_t number = 0;
    // Only the leading number counts: "12 pages" gives 12, and where the reading stopped does not
    // matter.
    const auto [stop, error] = std::from_chars(begin, end, number);
    // from_chars leaves number untouched at 0 when the value does not fit, so the limit is picked
    // by the sign: "99999999999999999999" gives the largest integer.
    if (error == std::errc::result_out_of_range)
        return *begin == '-' ? std::numeric_limits<std::int64_t>::min()
                             : std::numeric_limits<std::int64_t>::max();
    (void)stop;
    return error == std::errc() ? number : 0;
}

double leadingReal(const std::string& text) {
    const char* begin = skipToNumber(text);
    double number = 0;
    const auto [stop, error] = std::from_chars(begin, text.c_str() + text.size(), number);
    (void)stop;
    return error == std::errc() ? number : 0;
}

std::int64_t truncated(double number) {
    // Both comparisons below are false for NaN, which would otherwise reach the undefined cast.
    if (std::isnan(number))
        return 0;
    // Beyond the range the cast is undefined; saturate instead.
    if (number >= 9.2233720368547758e18)
        return std::numeric_limits<std::int64_t>::max();
    if (number <= -9.2233720368547758e18)
        return std::numeric_limits<std::int64_t>::min();
    // The cast drops the fraction towards zero: 2.9 gives 2 and -2.9 gives -2.
    return static_cast<std::int64_t>(number);
}
} // namespace

std::int64_t SettingsValue::toInteger() const {
    switch (type()) {
    case ValueType::String:
        return leadingInteger(std::get<std::string>(m_value));
    case ValueType::Bool:
        return std::get<bool>(m_value) ? 1 : 0;
    case ValueType::Integer:
        return std::get<std::int64_t>(m_value);
    case ValueType::Double:
        return truncated(std::get<double>(m_value));
    case ValueType::Data:
        break;
    }
    return 0;
}

double SettingsValue::toDouble() const {
    switch (type()) {
    case ValueType::String:
        return leadingReal(std::get<std::string>(m_value));
    case ValueType::Bool:
        return std::get<bool>(m_value) ? 1 : 0;
    case ValueType::Integer:
        return static_cast<double>(std::get<std::int64_t>(m_value));
    case ValueType::Double:
        return std::get<double>(m_value);
    case ValueType::Data:
        break;
    }
    return 0;
}

bool SettingsValue::toBool() const {
    switch (type()) {
    case ValueType::String: {
        // "YES", "true", "1" and the like; leading zeros and a sign are passed over.
        const std::string& text = std::get<std::string>(m_value);
        std::size_t i = text.find_first_not_of(" \t\n\r");
        if (i == std::string::npos)
            return false;
        if (text[i] == '+' || text[i] == '-')
            ++i;
        while (i < text.size() && text[i] == '0')
            ++i;
        // Nothing but zeros, or a sign alone, is false: "000" ends here, while "-05" goes on to
        // the 5 and is true.
        if (i == text.size())
            return false;
        const char c = text[i];
        // This one character decides, so "yes" and "y" read the same, and "no" is false.
        return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
    }
    case ValueType::Bool:
        return std::get<bool>(m_value);
    case ValueType::Integer:
        return std::get<std::int64_t>(m_value) != 0;
    case ValueType::Double:
        // Compared without truncating, so 0.5 is true although toInteger() gives 0 for it.
        return std::get<double>(m_value) != 0;
    case ValueType::Data:
        break;
    }
    return false;
}

std::optional<std::string> SettingsValue::toText() const {
    switch (type()) {
    case ValueType::String:
        return std::get<std::string>(m_value);
    case ValueType::Bool:
        return std::string(std::get<bool>(m_value) ? "1" : "0");
    case ValueType::Integer:
        return std::to_string(std::get<std::int64_t>(m_value));
    case ValueType::Double: {
        // to_chars: the shortest text that reads back the same, whatever the locale.
        char buffer[64];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::get<double>(m_value));
        // to_chars writes no terminating NUL, so the length comes from result.ptr. The shortest
        // form of a double needs at most 24 characters, well within the buffer.
        return std::string(buffer, result.ptr);
    }
    case ValueType::Data:
        break;
    }
    // Data has no text form; returning nothing keeps it apart from a string that is empty.
    return std::nullopt;
}

} // namespace pictavo::settings
