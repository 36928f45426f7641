// The worker's probe of its own sandbox, for the tests: a table of what a taken-over reader might try,
// each tried in a child of its own that applies the sandbox first (a refusal may end it), printed one a
// line as "NAME refused" or "NAME ALLOWED". Beforehand it makes FOLDER/../pictavo-probe-target (mode
// 0644), the file the metadata rows try to change, by descriptor and by path.
#pragma once

#include "worker/child/Sandbox.h"

#include <string>

namespace pictavo::worker {

int probeSandbox(const std::string& folder, const SandboxOptions& options);

} // namespace pictavo::worker
