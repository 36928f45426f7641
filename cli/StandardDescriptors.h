// pictavo-convert's standard descriptors: held when it was started without them, and whether the reader
// of its standard output has gone.
#pragma once

namespace pictavo::cli {

// A standard descriptor the program was started without is taken by /dev/null before anything is opened,
// so that no drawing or output file gets its number and receives what is meant for it. Standard output
// is taken read-only: writes to it still fail, and the report says so.
void holdStandardDescriptors();

// Whether the reader of standard output has gone (a pipe whose other end is closed reports an error), or
// the program was started without standard output.
bool standardOutputClosed();

} // namespace pictavo::cli
