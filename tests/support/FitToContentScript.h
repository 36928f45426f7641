// The fit-to-content script the SVG page writer ends every page with, as the tests expect it: once for
// the writer's tests and the renderer's.
#pragma once

#include <string>

namespace testsupport {

inline const std::string kFitToContentScript =
    "<svg:script><![CDATA[                                  \n"
    "var svgElement = document.getElementById(\"svgRoot\"); \n"
    "var gElement = document.getElementById(\"rootGroup\"); \n"
    "var b = gElement.getBBox();                            \n"
    "svgElement.setAttribute(\"width\", b.width);           \n"
    "svgElement.setAttribute(\"height\", b.height);         \n"
    "svgElement.setAttribute(\"viewBox\", [b.x,b.y,b.width,b.height]); \n"
    "]]></svg:script>                                       \n";

} // namespace testsupport
