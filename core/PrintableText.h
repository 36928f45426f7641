// Text from elsewhere (a worker's error, a file name) as it can go to a terminal or a log: a terminal acts
// on control characters, so none gets through.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pictavo {

// text with every control character (C0 and DEL) replaced by '?', cut after most bytes (an ellipsis then
// says so).
std::string printable(std::string_view text, std::size_t most = 4096);

} // namespace pictavo
