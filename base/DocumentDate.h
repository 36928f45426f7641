// The date an output states of its drawing (a PDF's creation and modification dates): never the clock,
// so that one drawing always gives the same bytes. SOURCE_DATE_EPOCH when it is set, as reproducible
// builds define it; else the drawing's modification time.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace pictavo {

// Seconds since 1970 in UTC; nullopt when neither the variable nor the file gives one.
std::optional<std::int64_t> documentDate(const std::string& drawingPath);

// SOURCE_DATE_EPOCH's value: only decimal digits, at most 2^40 (well past the year 30000), else nullopt.
std::optional<std::int64_t> sourceDateEpoch(const char* value);

// "YYYY-MM-DDThh:mm:ssZ", as cairo takes a PDF's dates.
std::string isoDate(std::int64_t seconds);

} // namespace pictavo
