// An export onto a stream in a worker: a stream that takes no more bytes stops the worker, and the
// drawing fails saying so, not as a drawing that could not be read.
#include "convert/FileConversion.h"
#include "tests/support/Converters.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <ostream>
#include <streambuf>

using namespace pictavo::convert;

namespace {

// Takes no byte: a stream written through it goes bad at once.
class RefusingBuffer : public std::streambuf {
  protected:
    int_type overflow(int_type) override { return traits_type::eof(); }
    std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

} // namespace

TEST(StreamExport, AStreamThatTakesNothingFailsTheDrawing) {
    if (testsupport::corpusFolder().empty())
        GTEST_SKIP() << "sample drawings not found at " PICTAVO_CORPUS_DIR;
    const auto drawing = testsupport::corpusFolder() / "Belyayev+myFolio__9182d73475.cdr";
    OutputOptions options;
    options.format = OutputFormat::SVG;
    options.embedImages = true;
    RefusingBuffer buffer;
    std::ostream out(&buffer);
    const FileOutcome outcome = testsupport::inWorkers().convertToStream(drawing.string(), options, out);
    EXPECT_FALSE(outcome.converted);
    EXPECT_FALSE(outcome.stopped);
    EXPECT_EQ(outcome.error, "cannot write to the output stream");
    EXPECT_TRUE(outcome.output.empty());
}
