/*
 * Checks PDF output by writing one small three-page document and reading the page sizes back out
 * of the bytes. The sizes come from the MediaBox entries, so a wrong layout shows up without
 * rendering anything. The failure test sends the same document to paths and a stream that cannot
 * take it, and looks for the cause in the error text.
 */
#include "render/DocumentView.h"
#include "tests/render/RenderTestSupport.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <sstream>

using namespace render_test;
using pictavo::PdfLayout;
using pictavo::render::DocumentView;

namespace {

DocumentView threePages() {
    DocumentView view;
    std::string error;
    // ASSERT_TRUE cannot be used in a function that returns a value, so a failed load is recorded
    // and the view is still returned.
    EXPECT_TRUE(view.load(xhtmlDocument({svgPage(rect(0, 0, 300, 200, "fill:#ff0000")), svgPage(""),
                                         svgPage(rect(10, 10, 100.5, 50, "fill:#0000ff"))}),
                          "", error))
        << error;
    return view;
}

void expectSizes(const std::string& pdf, const std::vector<std::pair<double, double>>& expected) {
    // Searching backwards from position 0 can only match at the very start of the text.
    EXPECT_EQ(pdf.rfind("%PDF-", 0), 0u);
    const auto sizes = pdfPageSizes(pdf);
    // Stops before the loop, which would otherwise index past the end of the shorter list.
    ASSERT_EQ(sizes.size(), expected.size());
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        EXPECT_NEAR(sizes[i].first, expected[i].first, 0.01) << "page " << i + 1;
        EXPECT_NEAR(sizes[i].second, expected[i].second, 0.01) << "page " << i + 1;
    }
}

// A stream that takes a few bytes and then fails, like a full disk.
class FailingBuffer : public std::streambuf {
  protected:
    // The count grows even when a write is refused, so once past 100 the buffer keeps failing. Two
    // chunks of 60 give 60, accepted, then 120, refused.
    std::streamsize xsputn(const char*, std::streamsize n) override { return (m_taken += n) > 100 ? 0 : n; }
    // No put area is set, so single characters arrive here and share the count with xsputn.
    int_type overflow(int_type c) override { return ++m_taken > 100 ? traits_type::eof() : c; }

  private:
    std::streamsize m_taken = 0;
};

} // namespace

TEST(PdfWriter, SheetIsTheWholeViewOnOnePageAndPagesFollowTheDrawing) {
    DocumentView view = threePages();
    // 8 + 200 + 18 + 0 + 18 + 50 + 8
    ASSERT_DOUBLE_EQ(view.height(), 302);
    TempFolder folder;
    const auto sheet = folder.path() / "sheet.pdf";
    const auto pages = folder.path() / "pages.pdf";
    std::string error;
    ASSERT_TRUE(view.writePDF(sheet.string(), PdfLayout::Sheet, error)) << error;
    ASSERT_TRUE(view.writePDF(pages.string(), PdfLayout::Pages, error)) << error;
    // The width is the widest page plus a margin of 8 on both sides: 8 + 300 + 8 = 316.
    expectSizes(readFile(sheet), {{316, 302}});
    // The empty page still gets a sheet, of the smallest size.
    expectSizes(readFile(pages), {{300, 200}, {1, 1}, {100.5, 50}});

    // The stream overload must give the same pages as the path overload.
    std::ostringstream out;
    ASSERT_TRUE(view.writePDF(out, PdfLayout::Pages, error)) << error;
    expectSizes(out.str(), {{300, 200}, {1, 1}, {100.5, 50}});
}

TEST(PdfWriter, WriteFailuresAreReported) {
    DocumentView view = threePages();
    TempFolder folder;
    const auto readOnly = folder.path() / "read-only";
    std::filesystem::create_directory(readOnly);
    // Read and execute stay on so that the folder can still be listed by the is_empty check below.
    std::filesystem::permissions(readOnly,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    const struct {
        const char* name;
        std::string path;
        const char* reason;
        bool skip;
    } cases[] = {
        {"missing folder", (folder.path() / "missing" / "out.pdf").string(), "No such file or directory",
         false},
        {"read-only folder", (readOnly / "out.pdf").string(), "Permission denied", geteuid() == 0},
        {"full disk", "/dev/full", "No space left on device", !std::filesystem::exists("/dev/full")},
        {"a folder in the way", folder.path().string(), "Is a directory", false},
    };
    for (const auto& c : cases) {
        // Root ignores permission bits, and /dev/full does not exist on every system.
        if (c.skip)
            continue;
        for (PdfLayout layout : {PdfLayout::Sheet, PdfLayout::Pages}) {
            std::string error;
            EXPECT_FALSE(view.writePDF(c.path, layout, error)) << c.name;
            // The message has to name the path as well as the system's reason.
            EXPECT_NE(error.find(c.path), std::string::npos) << c.name << ": " << error;
            EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
        }
    }
    // A failed write must neither create missing parent folders nor leave a partial file behind.
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "missing"));
    EXPECT_TRUE(std::filesystem::is_empty(readOnly));
    std::filesystem::permissions(readOnly, std::filesystem::perms::owner_all);

    FailingBuffer buffer;
    std::ostream failing(&buffer);
    std::string error;
    EXPECT_FALSE(view.writePDF(failing, PdfLayout::Sheet, error));
    EXPECT_NE(error.find("stream failed"), std::string::npos) << error;

    DocumentView empty;
    std::ostringstream out;
    // The error string still holds the stream failure, so finding the new text shows that this
    // call set it.
    EXPECT_FALSE(empty.writePDF(out, PdfLayout::Sheet, error));
    EXPECT_NE(error.find("no document"), std::string::npos) << error;
}
