// The text of a field that follows the copy switch: the desktop's text colour when on, light grey when off,
// in every colour group, so that a switched-off field reads as off even while it has the focus.
#pragma once

class QWidget;

namespace pictavo::settings {

void showTextAsOn(QWidget* field, bool on);

} // namespace pictavo::settings
