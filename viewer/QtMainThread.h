// Hands work from conversion threads to the GUI thread.
#pragma once

namespace pictavo::viewer {

// Makes performOnMainThreadAndWait run its function on the GUI thread (the thread that created the
// application object) and wait for it. Call once, after the application object exists.
void installQtMainThreadInvoker();

} // namespace pictavo::viewer
