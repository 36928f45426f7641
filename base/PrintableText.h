// Text from another process as it may be shown to people: nothing a terminal acts on.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pictavo {

// text with every control character (C0, DEL, and the C1 controls whether encoded in UTF-8 or as a bare
// byte, which some terminals take as the start of a command) and every byte that is not UTF-8 shown as
// '?'. At most `most` bytes of text are looked at; more is marked with "…".
std::string printableText(std::string_view text, std::size_t most = 4096);

} // namespace pictavo
