// The fork server turned on or off for one test, and back as it was afterwards.
#pragma once

#include "worker/host/WorkerForkServer.h"

namespace testsupport {

class ForkServerMode {
  public:
    explicit ForkServerMode(bool on) : m_saved(pictavo::WorkerForkServer::enabled()) {
        pictavo::WorkerForkServer::setEnabled(on);
    }
    ~ForkServerMode() { pictavo::WorkerForkServer::setEnabled(m_saved); }
    ForkServerMode(const ForkServerMode&) = delete;
    ForkServerMode& operator=(const ForkServerMode&) = delete;

  private:
    bool m_saved;
};

} // namespace testsupport
