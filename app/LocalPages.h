// The pages we ship for the informational windows, shown without a browser engine.
#pragma once

#include <QString>

namespace pictavo::app {

class LocalPages {
  public:
    // The installed page share/pictavo/pages/NAME beside the program's folder, else the build tree's
    // copy. Empty when neither exists.
    static QString path(const QString& name);

    // The page's HTML with every @Key@ of a web page setting replaced by the address the settings hold,
    // so that the page links where the menus do. Empty when the page cannot be read.
    static QString html(const QString& name);
};

} // namespace pictavo::app
