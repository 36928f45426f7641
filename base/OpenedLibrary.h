// A system library opened when first needed rather than linked, for libraries whose start-up costs most
// runs of a program more than the few that use them: its calls are found by name and kept in a table of
// typed pointers.
#pragma once

#include <string>

namespace pictavo {

class OpenedLibrary {
  public:
    // Opens the library by its file name (say "libxml2.so.2"); never closed. False with a message for
    // people when it cannot be opened.
    bool open(const char* fileName, std::string& error);

    // Points call at the library's function (or variable) of that name; false when it has none.
    template <typename Pointer> bool find(const char* name, Pointer& call) const {
        call = reinterpret_cast<Pointer>(symbol(name));
        return call != nullptr;
    }

  private:
    void* symbol(const char* name) const;
    void* m_handle = nullptr;
};

} // namespace pictavo
