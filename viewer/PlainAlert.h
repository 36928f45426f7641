// Alerts whose texts are shown exactly as given. A message box guesses whether its texts are rich text,
// and error texts come from places we do not control (a worker's description of a drawing, a file name):
// markup in them must show as the characters it is, never as formatting or links.
#pragma once

#include <QMessageBox>

namespace pictavo::viewer {

class PlainAlert {
  public:
    // A message box with one OK button and both texts as plain text. Without parent it is a window of
    // its own. The caller shows it (exec, or open and let it delete itself).
    static QMessageBox* make(QMessageBox::Icon icon, const QString& text, const QString& informativeText,
                             QWidget* parent = nullptr);
};

} // namespace pictavo::viewer
