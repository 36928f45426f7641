// Where one of our loadable modules is, for the programs that load them: beside the program, in
// ../libexec/pictavo beside it (installed), or where the build tree made it. And where the program
// itself is, from which the places beside it are found.
#pragma once

#include <string>

namespace pictavo {

// The path of the running program (/proc/self/exe), read anew each time; empty when it cannot be read.
std::string ownProgramPath();

// The first of those places that holds a readable fileName, buildPath last (may be null); empty when none.
std::string modulePath(const std::string& fileName, const char* buildPath);

// The module at path opened for good (its code serves until the process ends); null with dlopen's message.
void* openModule(const std::string& path, std::string& loadError);
void* moduleSymbol(void* module, const char* name);

// The table of calls a module at path hands out through its entry point (Engine::kEntryName) for the
// version this program was built with (Engine::kVersion). Null when the module cannot be opened, with
// dlopen's message in loadError, or when it belongs to another version, with loadError empty.
template <class Engine> const Engine* moduleEngine(const std::string& path, std::string& loadError) {
    loadError.clear();
    void* module = openModule(path, loadError);
    if (!module)
        return nullptr;
    using Entry = const Engine* (*)(unsigned version);
    const auto entry = reinterpret_cast<Entry>(moduleSymbol(module, Engine::kEntryName));
    return entry ? entry(Engine::kVersion) : nullptr;
}

} // namespace pictavo
