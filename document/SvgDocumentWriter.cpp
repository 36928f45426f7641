#include "document/SvgDocumentWriter.h"

#include "document/FontFallback.h"
#include "document/ImageUses.h"

namespace pictavo::document {

namespace {

constexpr const char* kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n";

std::string number(double value) {
    return SvgPageSource::formatLength(value);
}

std::string grey(int level) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string pair{kHex[level >> 4], kHex[level & 15]};
    return "#" + pair + pair + pair;
}

// The rules between pages, as the view paints them, in one group that is easy to pick and delete.
void appendRules(std::string& out, const DocumentPages& view) {
    if (view.rules().empty())
        return;
    out += "<g id=\"pictavo-page-rules\">\n";
    for (const Rect& rule : view.rules()) {
        const double half = rule.height / 2;
        out += "<rect x=\"" + number(rule.x) + "\" y=\"" + number(rule.y) + "\" width=\"" +
               number(rule.width) + "\" height=\"" + number(half) + "\" fill=\"" +
               grey(DocumentLayout::kRuleDarkGrey) + "\"/>\n";
        out += "<rect x=\"" + number(rule.x) + "\" y=\"" + number(rule.y + half) + "\" width=\"" +
               number(rule.width) + "\" height=\"" + number(rule.height - half) + "\" fill=\"" +
               grey(DocumentLayout::kRuleLightGrey) + "\"/>\n";
    }
    out += "</g>\n";
}

bool hasAttribute(const SvgPageSource& source, std::string_view name) {
    for (const auto& attribute : source.attributes)
        if (attribute.first == name)
            return true;
    return false;
}

// Embedded images a page shows more than once are stored once (uses), and every font family ends in a
// generic family. A nested page cropped to its content lets text show past the crop: the crop was measured
// with our fonts, and a browser may set the text in a wider one. A page at its page size clips as paper does.
void appendPage(std::string& out, const DocumentPages& view, std::size_t index, const ImageExport& images,
                const ImageUses& uses, bool nested) {
    const SvgPageSource& source = view.pageSource(index);
    std::string start;
    if (view.showsPageRect(index)) {
        start = SvgDocumentWriter::pageStartTagAtPageSize(source, view.pageContentBox(index));
    } else {
        const std::optional<Rect> crop = view.pageCrop(index);
        start = source.startTag(crop);
        if (nested && crop && !hasAttribute(source, "overflow"))
            start.insert(start.size() - 1, " overflow=\"visible\"");
    }
    out += start;
    if (!nested)
        out += uses.definitions();
    out += FontFallback::withGenericFamilies(images.isEmbedded() ? uses.rewrite(source.content)
                                                                 : images.rewrite(source.content));
    out += source.endTag();
}

} // namespace

std::string SvgDocumentWriter::pageStartTagAtPageSize(const SvgPageSource& source, const Rect& pageRect) {
    // A nested svg element clips to its viewport by default; saying so keeps tools that style it otherwise
    // (or take the page out of its document) from showing what lies off the page. The start tag alone is
    // rebuilt, so the page's content is not copied.
    SvgPageSource head{source.elementName, source.namespaces, {}, {}, source.hasRootGroup};
    for (const auto& attribute : source.attributes)
        if (attribute.first != "overflow")
            head.attributes.push_back(attribute);
    head.attributes.emplace_back("overflow", "hidden");
    return head.startTag(pageRect);
}

std::string SvgDocumentWriter::document(const DocumentPages& view, const ImageExport& images) {
    const std::string width = number(view.width()), height = number(view.height());
    std::string out = kDeclaration;
    out += "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
           "version=\"1.1\" width=\"" +
           width + "\" height=\"" + height + "\" viewBox=\"0 0 " + width + " " + height + "\">\n";
    appendRules(out, view);
    ImageUses uses(images);
    if (images.isEmbedded()) {
        for (std::size_t i = 0; i < view.pageCount(); ++i)
            uses.count(view.pageSource(i).content);
        out += uses.definitions();
    }
    for (std::size_t i = 0; i < view.pageCount(); ++i) {
        // The page's own element keeps its attributes; the group only places it.
        const Rect frame = view.pageFrame(i);
        out += "<g transform=\"translate(" + number(frame.x) + " " + number(frame.y) + ")\">\n";
        appendPage(out, view, i, images, uses, true);
        out += "\n</g>\n";
    }
    out += "</svg>\n";
    return out;
}

std::string SvgDocumentWriter::page(const DocumentPages& view, std::size_t index, const ImageExport& images) {
    std::string out = kDeclaration;
    ImageUses uses(images);
    if (images.isEmbedded())
        uses.count(view.pageSource(index).content);
    appendPage(out, view, index, images, uses, false);
    out += '\n';
    return out;
}

} // namespace pictavo::document
