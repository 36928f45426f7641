// pictavo --page N: the page a drawing opens at, and what to tell when N is no page number.
#pragma once

#include <QString>

#include <cstddef>

namespace pictavo::app {

struct StartPage {
    std::size_t number = 1; // 1-based; a number past the last page is the last page, once it is known
    QString warning;        // for standard error, empty when N was a page number
};

StartPage startPageFromOption(const QString& value);

} // namespace pictavo::app
