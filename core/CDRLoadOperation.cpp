#include "core/CDRLoadOperation.h"

#include <mutex>

namespace pictavo {

namespace {
std::mutex invokerMutex;
MainThreadInvoker& invoker() {
    static MainThreadInvoker installed;
    return installed;
}
} // namespace

void setMainThreadInvoker(MainThreadInvoker newInvoker) {
    std::lock_guard lock(invokerMutex);
    invoker() = std::move(newInvoker);
}

void performOnMainThreadAndWait(const std::function<void()>& fn) {
    MainThreadInvoker current;
    {
        std::lock_guard lock(invokerMutex);
        current = invoker();
    }
    if (current)
        current(fn);
    else
        fn();
}

void CDRLoadOperation::main() {
    if (m_document)
        performOnMainThreadAndWait([this] { m_document->cdrLoadOperationWillStart(*this); });
    ConversionError error;
    PagePreviewHandler onPreview;
    if (m_document)
        onPreview = [this](int page, const StoredPreview& preview) {
            performOnMainThreadAndWait([&] { m_document->cdrLoadOperationDidReceivePreview(page, preview); });
        };
    bool converted = m_convertor && m_convertor->convertToSVG(error, m_cancel.get(), onPreview);
    if (!m_convertor) {
        error.code = ConversionError::kUnsupportedFormat;
        error.description = "Unsupported file format!";
    }
    // Whoever cancelled no longer wants the drawing, whatever became of it.
    if (m_cancel->cancelled()) {
        converted = false;
        error = ConversionError::cancelled();
    }
    if (m_document) {
        if (converted)
            performOnMainThreadAndWait([this] { m_document->cdrLoadOperationDidFinish(*this); });
        else
            performOnMainThreadAndWait([&] { m_document->cdrLoadOperationDidFailWithError(error); });
    }
    // A document owns windows, which only the main thread may tear down: the last reference the operation
    // holds is let go there.
    bool released = false;
    performOnMainThreadAndWait([&] {
        m_document.reset();
        m_convertor.reset();
        released = true;
    });
    // The main thread is gone (the application is ending): tearing windows down here would crash, and
    // the process is about to end anyway, so the document is left alone.
    if (!released && m_document)
        new std::shared_ptr<CDRLoadListener>(std::move(m_document));
}

OperationQueue& convertOperationQueue() {
    // Never destroyed: whatever the order in which the process's statics go, its lock is still there.
    static OperationQueue* queue = new OperationQueue(1);
    return *queue;
}

} // namespace pictavo
