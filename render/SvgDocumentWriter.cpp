#include "SvgDocumentWriter.h"

namespace pictavo::render {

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

void appendPage(std::string& out, const DocumentPages& view, std::size_t index, const ImageExport& images) {
    const SvgPageSource& source = view.pageSource(index);
    if (view.showsPageRect(index)) {
        SvgDocumentWriter::appendPageAtPageSize(out, source, view.pageContentBox(index), images);
        return;
    }
    out += source.startTag(view.pageCrop(index));
    out += images.rewrite(source.content);
    out += source.endTag();
}

} // namespace

void SvgDocumentWriter::appendPageAtPageSize(std::string& out, const SvgPageSource& source,
                                             const Rect& pageRect, const ImageExport& images) {
    // A nested svg element clips to its viewport by default; saying so keeps tools that style it otherwise
    // (or take the page out of its document) from showing what lies off the page. The start tag alone is
    // rebuilt, so the page's content is not copied.
    SvgPageSource head{source.elementName, source.namespaces, {}, {}, source.hasRootGroup};
    for (const auto& attribute : source.attributes)
        if (attribute.first != "overflow")
            head.attributes.push_back(attribute);
    head.attributes.emplace_back("overflow", "hidden");
    out += head.startTag(pageRect);
    out += images.rewrite(source.content);
    out += source.endTag();
}

std::string SvgDocumentWriter::document(const DocumentPages& view, const ImageExport& images) {
    const std::string width = number(view.width()), height = number(view.height());
    std::string out = kDeclaration;
    out += "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
           "version=\"1.1\" width=\"" +
           width + "\" height=\"" + height + "\" viewBox=\"0 0 " + width + " " + height + "\">\n";
    appendRules(out, view);
    for (std::size_t i = 0; i < view.pageCount(); ++i) {
        // The page's own element keeps its attributes; the group only places it.
        const Rect frame = view.pageFrame(i);
        out += "<g transform=\"translate(" + number(frame.x) + " " + number(frame.y) + ")\">\n";
        appendPage(out, view, i, images);
        out += "\n</g>\n";
    }
    out += "</svg>\n";
    return out;
}

std::string SvgDocumentWriter::page(const DocumentPages& view, std::size_t index, const ImageExport& images) {
    std::string out = kDeclaration;
    appendPage(out, view, index, images);
    out += '\n';
    return out;
}

} // namespace pictavo::render
