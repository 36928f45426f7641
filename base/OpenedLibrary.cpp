#include "base/OpenedLibrary.h"

#include <dlfcn.h>

namespace pictavo {

bool OpenedLibrary::open(const char* fileName, std::string& error) {
    // Global, so that the modules a library opens itself (gdk-pixbuf's loaders) find its symbols as when it
    // is linked.
    m_handle = ::dlopen(fileName, RTLD_NOW | RTLD_GLOBAL);
    if (!m_handle) {
        const char* reason = ::dlerror();
        error = std::string("cannot load ") + fileName + (reason ? std::string(": ") + reason : "");
    }
    return m_handle != nullptr;
}

void* OpenedLibrary::symbol(const char* name) const {
    return m_handle ? ::dlsym(m_handle, name) : nullptr;
}

} // namespace pictavo
