#include "render/LetterAdvances.h"

#include <pango/pangocairo.h>

#include <cmath>
#include <memory>

namespace pictavo::render {

namespace {

template <typename T> struct GObjectFree {
    void operator()(T* object) const { g_object_unref(object); }
};

struct FontFree {
    void operator()(PangoFontDescription* font) const { pango_font_description_free(font); }
};

// A CSS family list as pango reads one: names without their quotes, separated by commas.
std::string pangoFamilies(const std::string& css) {
    std::string out;
    std::string name;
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
    return out.empty() ? "serif" : out;
}

PangoWeight pangoWeight(const std::string& weight) {
    if (weight == "bold" || weight == "bolder")
        return PANGO_WEIGHT_BOLD;
    if (weight == "lighter")
        return PANGO_WEIGHT_LIGHT;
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
    const double size = std::isfinite(font.size) && font.size > 0 ? std::min(font.size, 10000.0) : 12.0;
    pango_font_description_set_absolute_size(description.get(), size * PANGO_SCALE);
    pango_font_description_set_weight(description.get(), pangoWeight(font.weight));
    pango_font_description_set_style(description.get(), pangoStyle(font.style));
    return description;
}

// The context every measure uses: the thread's own font map (pango's default is one per thread), no
// hinting of outlines or metrics, positions not rounded to whole pixels.
PangoContext* context() {
    thread_local std::unique_ptr<PangoContext, GObjectFree<PangoContext>> context = [] {
        PangoContext* c = pango_font_map_create_context(pango_cairo_font_map_get_default());
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        pango_cairo_context_set_font_options(c, options);
        cairo_font_options_destroy(options);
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
        if (!g_utf8_validate(run.text.data(), static_cast<gssize>(run.text.size()), nullptr))
            return line;
        runStarts.push_back(text.size());
        text += run.text;
    }
    if (text.empty() || text.size() > static_cast<std::size_t>(G_MAXINT))
        return line;

    std::unique_ptr<PangoLayout, GObjectFree<PangoLayout>> layout(pango_layout_new(context()));
    PangoAttrList* attributes = pango_attr_list_new();
    for (std::size_t i = 0; i < runs.size(); ++i) {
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

    int count = 0;
    const PangoLogAttr* logAttrs = pango_layout_get_log_attrs_readonly(layout.get(), &count);
    const char* begin = text.data();
    const char* p = begin;
    const char* end = begin + text.size();
    std::size_t run = 0;
    for (int i = 0; p < end;) {
        // The grapheme runs to the next cursor position.
        const char* next = g_utf8_next_char(p);
        int j = i + 1;
        while (next < end && j < count && !logAttrs[j].is_cursor_position) {
            next = g_utf8_next_char(next);
            ++j;
        }
        const std::size_t start = static_cast<std::size_t>(p - begin);
        while (run + 1 < runs.size() && runStarts[run + 1] <= start)
            ++run;
        PangoRectangle pos;
        pango_layout_index_to_pos(layout.get(), static_cast<int>(start), &pos);
        Letter letter;
        letter.text.assign(p, next);
        letter.run = run;
        letter.advance = std::fabs(double(pos.width) / PANGO_SCALE);
        letter.middle = (pos.x + pos.width / 2.0) / PANGO_SCALE - double(logical.x) / PANGO_SCALE;
        line.letters.push_back(std::move(letter));
        p = next;
        i = j;
    }
    return line;
}

} // namespace pictavo::render
