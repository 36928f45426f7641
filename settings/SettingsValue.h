// One stored setting: a string, a boolean, an integer, a real number or bytes.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace pictavo::settings {

using Bytes = std::vector<std::uint8_t>;

enum class ValueType { String, Bool, Integer, Double, Data };

class SettingsValue {
  public:
    SettingsValue(std::string text) : m_value(std::move(text)) {}
    SettingsValue(const char* text) : m_value(std::string(text)) {}
    SettingsValue(bool flag) : m_value(flag) {}
    SettingsValue(std::int64_t number) : m_value(number) {}
    SettingsValue(int number) : m_value(static_cast<std::int64_t>(number)) {}
    SettingsValue(double number) : m_value(number) {}
    SettingsValue(Bytes bytes) : m_value(std::move(bytes)) {}

    ValueType type() const { return static_cast<ValueType>(m_value.index()); }

    // The exact value, or nothing when the value has another type.
    const std::string* string() const { return std::get_if<std::string>(&m_value); }
    const Bytes* data() const { return std::get_if<Bytes>(&m_value); }

    // Conversions the readers of the store rely on: a number read as text is
    // its decimal form, text read as a number is its leading integer or real,
    // and any non-zero number or "YES"/"true" text reads as on.
    std::int64_t toInteger() const;
    double toDouble() const;
    bool toBool() const;
    std::optional<std::string> toText() const;

    bool operator==(const SettingsValue&) const = default;

  private:
    // The order matches ValueType.
    std::variant<std::string, bool, std::int64_t, double, Bytes> m_value;
};

// The values of one domain by key.
using Dictionary = std::map<std::string, SettingsValue, std::less<>>;

} // namespace pictavo::settings
