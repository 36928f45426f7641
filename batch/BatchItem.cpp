/*
 * Gives each status its fixed text; the switch has no default, so that a compiler can warn of a
 * status without one.
 */
#include "batch/BatchItem.h"

namespace pictavo::batch {

const char* statusText(BatchStatus status) {
    switch (status) {
    case BatchStatus::Waiting:
        return "Waiting...";
    case BatchStatus::Converting:
        return "Converting...";
    case BatchStatus::Done:
        return "Done";
    case BatchStatus::Error:
        return "Error";
    case BatchStatus::Stopped:
        return "Stopped";
    }
    return "";
}

} // namespace pictavo::batch
