// What a drawing's file name ends in: .cdr for drawings, .cdt for CorelDRAW templates (drawings too, in
// the same formats), in any case.
#pragma once

#include <string_view>

namespace pictavo {

bool isDrawingFileName(std::string_view name);

} // namespace pictavo
