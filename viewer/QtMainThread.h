// Hands work from conversion threads to the GUI thread.
#pragma once

namespace pictavo::viewer {

// Makes performOnMainThreadAndWait run its function on the GUI thread (the thread that created the
// application object) and wait for it. Call once, after the application object exists.
void installQtMainThreadInvoker();

// For an application that is ending, on the GUI thread: cancels every viewer conversion and waits at most
// seconds for the conversion thread to be done with them, carrying out meanwhile what that thread hands
// to the GUI thread (its documents hear there that their conversions were cancelled). True once no
// conversion is left. False when time ran out: the thread may still use the image store and the
// notification centre, so the process must end without destroying them.
bool endConversions(double seconds);

} // namespace pictavo::viewer
