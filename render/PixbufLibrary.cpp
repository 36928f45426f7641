/*
 * Loads gdk-pixbuf at run time and fills a single process-wide table with the functions found in
 * it. The first call of open does the work; later calls hand back the same outcome, so a failed
 * load is not tried again.
 */
#include "PixbufLibrary.h"

#include <dlfcn.h>
#include <mutex>

namespace pictavo::render {

namespace {

// The symbol is cast to the type of the field it goes into, so that field's signature must match
// the library's own. A missing symbol gives false, which ends the chain of lookups in open.
template <typename Call> bool find(void* handle, const char* name, Call& call) {
    call = reinterpret_cast<Call>(::dlsym(handle, name));
    return call != nullptr;
}

} // namespace

const PixbufLibrary* PixbufLibrary::open(std::string& error) {
    static PixbufLibrary library;
    static const PixbufLibrary* opened = nullptr;
    static std::string openError;
    static std::once_flag once;
    // Threads that call at the same time wait here until the first has finished, so the statics
    // can be read below without a lock.
    std::call_once(once, [] {
        // Global, so that the loaders gdk-pixbuf opens itself find its symbols as when it is linked.
        void* handle = ::dlopen("libgdk_pixbuf-2.0.so.0", RTLD_NOW | RTLD_GLOBAL);
        if (!handle) {
            openError = std::string("cannot load gdk-pixbuf: ") + ::dlerror();
            return;
        }
        PixbufLibrary& l = library;
        // The table is published only after the last lookup has succeeded; a partly filled one
        // stays hidden behind a null result.
        if (find(handle, "gdk_pixbuf_loader_new_with_type", l.loaderNewWithType) &&
            find(handle, "gdk_pixbuf_loader_write", l.loaderWrite) &&
            find(handle, "gdk_pixbuf_loader_close", l.loaderClose) &&
            find(handle, "gdk_pixbuf_loader_get_pixbuf", l.loaderGetPixbuf) &&
            find(handle, "gdk_pixbuf_get_bits_per_sample", l.bitsPerSample) &&
            find(handle, "gdk_pixbuf_get_n_channels", l.channels) &&
            find(handle, "gdk_pixbuf_get_has_alpha", l.hasAlpha) &&
            find(handle, "gdk_pixbuf_get_width", l.width) &&
            find(handle, "gdk_pixbuf_get_height", l.height) &&
            find(handle, "gdk_pixbuf_get_rowstride", l.rowstride) &&
            find(handle, "gdk_pixbuf_read_pixels", l.readPixels) &&
            find(handle, "g_object_unref", l.objectUnref) && find(handle, "g_error_free", l.errorFree))
            opened = &library;
        else
            openError = "this gdk-pixbuf lacks a call Pictavo needs";
    });
    if (!opened)
        error = openError;
    return opened;
}

} // namespace pictavo::render
