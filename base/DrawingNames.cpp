/*
 * Tells drawings by the last four characters of the name, folding ASCII letters only, whatever the
 * locale.
 */
#include "base/DrawingNames.h"

namespace pictavo {

bool isDrawingFileName(std::string_view name) {
    // Five at least: ".cdr" alone has nothing before its dot.
    if (name.size() < 5 || name[name.size() - 4] != '.')
        return false;
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; };
    const char a = lower(name[name.size() - 3]), b = lower(name[name.size() - 2]), c = lower(name.back());
    return a == 'c' && b == 'd' && (c == 'r' || c == 't');
}

} // namespace pictavo
