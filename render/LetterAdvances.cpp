/*
 * Measures one line of text made of runs in different fonts and splits it into letters, each with
 * its advance and middle. The runs are joined into one string that pango lays out as a whole, with
 * each font applied to its run's range of bytes. The clusters pango shapes are then sorted into
 * text order and traced back to their runs by byte offset. Pango's integer units are divided by
 * PANGO_SCALE on the way out.
 */
#include "render/LetterAdvances.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace pictavo::render {

namespace {

template <typename T> struct GObjectFree {
    void operator()(T* object) const { g_object_unref(object); }
};

// A font description is not a GObject, so it needs its own way of being freed.
struct FontFree {
    void operator()(PangoFontDescription* font) const { pango_font_description_free(font); }
};

// A CSS family list as pango reads one: names without their quotes, separated by commas.
std::string pangoFamilies(const std::string& css) {
    std::string out;
    std::string name;
    // Ends a name: trailing spaces go, and an empty name adds no comma. "'Times New Roman', serif"
    // becomes "Times New Roman,serif", with the inner spaces kept.
    auto flush = [&] {
        while (!name.empty() && name.back() == ' ')
            name.pop_back();
        if (!name.empty()) {
            if (!out.empty())
                out += ',';
            out += name;
        }
        name.clear();
    };
    for (char c : css) {
        if (c == ',')
            flush();
        else if (c == '\'' || c == '"' || (c == ' ' && name.empty()))
            continue;
        else
            name += c;
    }
    flush();
    // A list with no usable name still has to give pango a family.
    return out.empty() ? "serif" : out;
}

PangoWeight pangoWeight(const std::string& weight) {
    if (weight == "bold" || weight == "bolder")
        return PANGO_WEIGHT_BOLD;
    if (weight == "lighter")
        return PANGO_WEIGHT_LIGHT;
    // Takes the round hundreds from "100" to "900"; "650" or an unknown word falls through to
    // normal.
    if (weight.size() == 3 && weight[0] >= '1' && weight[0] <= '9' && weight[1] == '0' && weight[2] == '0')
        return static_cast<PangoWeight>((weight[0] - '0') * 100);
    return PANGO_WEIGHT_NORMAL;
}

PangoStyle pangoStyle(const std::string& style) {
    if (style == "italic")
        return PANGO_STYLE_ITALIC;
    if (style == "oblique")
        return PANGO_STYLE_OBLIQUE;
    return PANGO_STYLE_NORMAL;
}

std::unique_ptr<PangoFontDescription, FontFree> describe(const LetterFont& font) {
    std::unique_ptr<PangoFontDescription, FontFree> description(pango_font_description_new());
    pango_font_description_set_family(description.get(), pangoFamilies(font.family).c_str());
    // NaN, infinity, zero and negative sizes become 12. The upper limit keeps the size within
    // pango's integer units: 10000 times 1024 is 10240000.
    const double size = std::isfinite(font.size) && font.size > 0 ? std::min(font.size, 10000.0) : 12.0;
    pango_font_description_set_absolute_size(description.get(), size * PANGO_SCALE);
    pango_font_description_set_weight(description.get(), pangoWeight(font.weight));
    pango_font_description_set_style(description.get(), pangoStyle(font.style));
    return description;
}

// The context every measure uses: the thread's own font map (pango's default is one per thread), no
// hinting of outlines or metrics, positions not rounded to whole pixels.
PangoContext* context() {
    // Made at the first measure on each thread and reused there, because the font map it is built
    // on belongs to that thread.
    thread_local std::unique_ptr<PangoContext, GObjectFree<PangoContext>> context = [] {
        PangoContext* c = pango_font_map_create_context(pango_cairo_font_map_get_default());
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        pango_cairo_context_set_font_options(c, options);
        cairo_font_options_destroy(options);
        // Rounded positions would add up to a visible error over a line of small letters.
        pango_context_set_round_glyph_positions(c, FALSE);
        return std::unique_ptr<PangoContext, GObjectFree<PangoContext>>(c);
    }();
    return context.get();
}

} // namespace

LetterLine measureLetters(const std::vector<LetterRun>& runs) {
    LetterLine line;
    std::string text;
    std::vector<std::size_t> runStarts;
    for (const LetterRun& run : runs) {
        // Pango needs valid UTF-8. One bad run makes the whole result empty rather than measuring
        // a line with a gap in it.
        if (!g_utf8_validate(run.text.data(), static_cast<gssize>(run.text.size()), nullptr))
            return line;
        // Noted before the text is added: runs of "ab" and "c" start at bytes 0 and 2.
        runStarts.push_back(text.size());
        text += run.text;
    }
    // This also covers an empty list of runs, so runs.front() below is there to use. Pango takes
    // lengths as int, hence the upper limit.
    if (text.empty() || text.size() > static_cast<std::size_t>(G_MAXINT))
        return line;

    std::unique_ptr<PangoLayout, GObjectFree<PangoLayout>> layout(pango_layout_new(context()));
    PangoAttrList* attributes = pango_attr_list_new();
    for (std::size_t i = 0; i < runs.size(); ++i) {
        // The attribute keeps its own copy of the description, so the temporary one may go at
        // once. The list takes over the attribute when it is inserted.
        PangoAttribute* font = pango_attr_font_desc_new(describe(runs[i].font).get());
        font->start_index = static_cast<guint>(runStarts[i]);
        font->end_index = static_cast<guint>(runStarts[i] + runs[i].text.size());
        pango_attr_list_insert(attributes, font);
    }
    pango_layout_set_font_description(layout.get(), describe(runs.front().font).get());
    pango_layout_set_attributes(layout.get(), attributes);
    pango_attr_list_unref(attributes);
    // One line: breaks in the text are set as any other character.
    pango_layout_set_single_paragraph_mode(layout.get(), TRUE);
    pango_layout_set_text(layout.get(), text.data(), static_cast<int>(text.size()));

    PangoRectangle logical;
    pango_layout_get_extents(layout.get(), nullptr, &logical);
    line.advance = double(logical.width) / PANGO_SCALE;

    // The clusters pango shapes, each with its place on the line; a cluster's text runs to where the
    // next one in the text begins.
    struct Cluster {
        int index;
        double x, width;
    };
    std::vector<Cluster> clusters;
    PangoLayoutIter* iter = pango_layout_get_iter(layout.get());
    do {
        // In a do-while loop, continue jumps to the condition, so the iterator still moves on.
        if (!pango_layout_iter_get_run_readonly(iter))
            continue; // the end of the line
        PangoRectangle extents;
        pango_layout_iter_get_cluster_extents(iter, nullptr, &extents);
        clusters.push_back({pango_layout_iter_get_index(iter), double(extents.x - logical.x) / PANGO_SCALE,
                            double(extents.width) / PANGO_SCALE});
    } while (pango_layout_iter_next_cluster(iter));
    pango_layout_iter_free(iter);
    // Pango walks the line from left to right as seen, so indexes run backwards in right-to-left
    // text. In text order, the next cluster's index is where this one's text ends.
    std::sort(clusters.begin(), clusters.end(),
              [](const Cluster& a, const Cluster& b) { return a.index < b.index; });

    std::size_t run = 0;
    for (std::size_t i = 0; i < clusters.size(); ++i) {
        const auto start = static_cast<std::size_t>(clusters[i].index);
        const std::size_t end =
            i + 1 < clusters.size() ? static_cast<std::size_t>(clusters[i + 1].index) : text.size();
        // Clusters that share an index would give an empty text; the last of them gets the letter.
        if (start >= end || end > text.size())
            continue;
        // Clusters are in text order, so run just moves forward. The <= steps over empty runs:
        // with starts 0, 2, 2 a cluster at byte 2 belongs to the third run.
        while (run + 1 < runs.size() && runStarts[run + 1] <= start)
            ++run;
        Letter letter;
        letter.text = text.substr(start, end - start);
        letter.run = run;
        letter.advance = std::fabs(clusters[i].width);
        // The width keeps its sign here, so the middle lies between both edges either way: x 10
        // and width -4 give a middle of 8 and an advance of 4.
        letter.middle = clusters[i].x + clusters[i].width / 2;
        line.letters.push_back(std::move(letter));
    }
    return line;
}

} // namespace pictavo::render
