// The application's busy pointer for as long as one piece of work runs: set when made, restored when it
// goes, whatever happens to the window the work was started from. Made and destroyed on the GUI thread.
#pragma once

namespace pictavo::viewer {

class BusyPointer {
  public:
    BusyPointer();
    ~BusyPointer();
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
};

} // namespace pictavo::viewer
