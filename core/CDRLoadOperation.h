// Converts one drawing for the viewer on the process-wide conversion queue, reporting to its document on
// the main thread before the conversion starts and once it has succeeded or failed.
#pragma once

#include "base/CancelToken.h"
#include "core/CDR2SVG.h"
#include "core/ConversionError.h"
#include "core/OperationQueue.h"

#include <functional>
#include <memory>

namespace pictavo {

class CDRLoadOperation;

// What a document answers while its drawing is converted. Every call runs on the main thread while the
// conversion thread waits for it to return.
class CDRLoadListener {
  public:
    virtual ~CDRLoadListener() = default;
    virtual void cdrLoadOperationWillStart(CDRLoadOperation& operation) = 0;
    // operation.convertor()->svgData() holds the converted document.
    virtual void cdrLoadOperationDidFinish(CDRLoadOperation& operation) = 0;
    virtual void cdrLoadOperationDidFailWithError(const ConversionError& error) = 0;
    // One of the drawing's own page pictures, as the worker read it (page 1 for the first): page 1's comes
    // before the parse, the others' before DidFinish.
    virtual void cdrLoadOperationDidReceivePreview(int /*page*/, const StoredPreview& /*preview*/) {}
};

// Runs a function on the main thread and returns once it has run there. The application installs the
// toolkit's way of doing this before the first operation runs; without one the function runs on the
// calling thread.
using MainThreadInvoker = std::function<void(const std::function<void()>&)>;
void setMainThreadInvoker(MainThreadInvoker invoker);
void performOnMainThreadAndWait(const std::function<void()>& fn);

class CDRLoadOperation : public Operation {
  public:
    void setDocument(std::shared_ptr<CDRLoadListener> document) { m_document = std::move(document); }
    const std::shared_ptr<CDRLoadListener>& document() const { return m_document; }
    void setConvertor(std::shared_ptr<CDR2SVG> convertor) { m_convertor = std::move(convertor); }
    const std::shared_ptr<CDR2SVG>& convertor() const { return m_convertor; }

    // Cancelling it (or the operation) gives the conversion up: its worker is killed at once, one still
    // waiting converts nothing, and the document hears of a failure with ConversionError::cancelled()
    // even when the drawing had converted meanwhile. A document keeps it to cancel its own conversion
    // without holding the operation.
    const std::shared_ptr<CancelToken>& cancelToken() const { return m_cancel; }
    void cancel() override { m_cancel->cancel(); }

    void main() override;

  private:
    std::shared_ptr<CDR2SVG> m_convertor;
    std::shared_ptr<CDRLoadListener> m_document;
    const std::shared_ptr<CancelToken> m_cancel = std::make_shared<CancelToken>();
};

// The one queue of the process that viewer conversions run on, one at a time. Created on first use and
// never destroyed: an application that ends cancels its conversions and stops the queue's thread before
// main returns.
OperationQueue& convertOperationQueue();

} // namespace pictavo
