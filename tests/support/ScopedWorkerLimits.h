// The limits of the workers started while it lives; the earlier ones come back when it goes.
#pragma once

#include "worker/host/WorkerProcess.h"
#include "worker/wire/WorkerLimits.h"

namespace testsupport {

class ScopedWorkerLimits {
  public:
    explicit ScopedWorkerLimits(const pictavo::WorkerLimits& limits)
        : m_saved(pictavo::WorkerProcess::defaultLimits()) {
        pictavo::WorkerProcess::setDefaultLimits(limits);
    }
    ~ScopedWorkerLimits() { pictavo::WorkerProcess::setDefaultLimits(m_saved); }
    ScopedWorkerLimits(const ScopedWorkerLimits&) = delete;
    ScopedWorkerLimits& operator=(const ScopedWorkerLimits&) = delete;

  private:
    pictavo::WorkerLimits m_saved;
};

} // namespace testsupport
