#include "fonts/FaceSubstitutions.h"

#include <array>
#include <cctype>

namespace pictavo::fonts {

namespace {

constexpr Likeness Metric = Likeness::Metric;
constexpr Likeness Similar = Likeness::Similar;
constexpr Likeness None = Likeness::None;

// The families drawings use most, and the faces metric-compatible with a family that has them. A free
// face is one Debian 12 packages (the package after each group): scripts/install-deps.sh installs them
// and the packages recommend them. A metric face was made to the original's widths; a similar one is
// the closest free face of the same construction (geometric, humanist, script …) with weights of its
// own. A family with neither keeps its generic family, and is listed so that its name stays whole.
constexpr std::array kTable = {
    // fonts-liberation2
    FaceSubstitution{"Arial", "Liberation Sans", Metric, "sans-serif"},
    FaceSubstitution{"Helvetica", "Liberation Sans", Metric, "sans-serif"},
    FaceSubstitution{"Arial Black", "Liberation Sans", Similar, "sans-serif", 900},
    FaceSubstitution{"Microsoft Sans Serif", "Liberation Sans", Similar, "sans-serif"},
    FaceSubstitution{"Franklin Gothic Medium", "Liberation Sans", Similar, "sans-serif", 500},
    FaceSubstitution{"Times New Roman", "Liberation Serif", Metric, "serif"},
    FaceSubstitution{"Times", "Liberation Serif", Metric, "serif"},
    FaceSubstitution{"Courier New", "Liberation Mono", Metric, "monospace"},
    FaceSubstitution{"Courier", "Liberation Mono", Metric, "monospace"},
    // fonts-crosextra-carlito, fonts-crosextra-caladea
    FaceSubstitution{"Calibri", "Carlito", Metric, "sans-serif"},
    FaceSubstitution{"Candara", "Carlito", Similar, "sans-serif"},
    FaceSubstitution{"Cambria", "Caladea", Metric, "serif"},
    // fonts-urw-base35: the PostScript faces and their metric clones
    FaceSubstitution{"Arial Narrow", "Nimbus Sans Narrow", Metric, "sans-serif"},
    FaceSubstitution{"Helvetica Narrow", "Nimbus Sans Narrow", Metric, "sans-serif"},
    FaceSubstitution{"Impact", "Nimbus Sans Narrow", Similar, "sans-serif", 700},
    FaceSubstitution{"ITC Avant Garde Gothic", "URW Gothic", Metric, "sans-serif"},
    FaceSubstitution{"Century Gothic", "URW Gothic", Similar, "sans-serif"},
    FaceSubstitution{"Futura", "URW Gothic", Similar, "sans-serif"},
    FaceSubstitution{"Poppins", "URW Gothic", Similar, "sans-serif"},
    FaceSubstitution{"Montserrat", "URW Gothic", Similar, "sans-serif"},
    FaceSubstitution{"Michroma", "URW Gothic", Similar, "sans-serif"},
    FaceSubstitution{"ITC Bookman", "URW Bookman", Metric, "serif"},
    FaceSubstitution{"Bookman Old Style", "URW Bookman", Similar, "serif"},
    FaceSubstitution{"Cooper Black", "URW Bookman", Similar, "serif", 700},
    FaceSubstitution{"Century Schoolbook", "C059", Metric, "serif"},
    FaceSubstitution{"New Century Schoolbook", "C059", Metric, "serif"},
    FaceSubstitution{"Century751 No2 BT", "C059", Similar, "serif"},
    FaceSubstitution{"Palatino", "P052", Metric, "serif"},
    FaceSubstitution{"Palatino Linotype", "P052", Similar, "serif"},
    FaceSubstitution{"Book Antiqua", "P052", Similar, "serif"},
    FaceSubstitution{"ITC Zapf Chancery", "Z003", Metric, "cursive"},
    FaceSubstitution{"Monotype Corsiva", "Z003", Similar, "cursive"},
    FaceSubstitution{"Tangerine", "Z003", Similar, "cursive"},
    FaceSubstitution{"Symbol", "Standard Symbols PS", Metric, "serif"},
    FaceSubstitution{"ITC Zapf Dingbats", "D050000L", Metric, "fantasy"},
    // fonts-comic-neue
    FaceSubstitution{"Comic Sans MS", "Comic Neue", Similar, "cursive"},
    // fonts-open-sans: the face itself, and the humanist sans faces nearest to it
    FaceSubstitution{"Open Sans", "Open Sans", Similar, "sans-serif"},
    FaceSubstitution{"Source Sans Pro", "Open Sans", Similar, "sans-serif"},
    FaceSubstitution{"Segoe UI", "Open Sans", Similar, "sans-serif"},
    FaceSubstitution{"Myriad Pro", "Open Sans", Similar, "sans-serif"},
    FaceSubstitution{"Trebuchet MS", "Open Sans", Similar, "sans-serif"},
    // fonts-lobster (its face is named Lobster Two), and the bold upright scripts nearest to it
    FaceSubstitution{"Lobster", "Lobster Two", Similar, "cursive"},
    FaceSubstitution{"Script MT Bold", "Lobster Two", Similar, "cursive", 700},
    FaceSubstitution{"Forte", "Lobster Two", Similar, "cursive"},
    // fonts-kaushanscript
    FaceSubstitution{"Brush Script MT", "Kaushan Script", Similar, "cursive"},
    // fonts-roboto-unhinted, fonts-roboto-slab, fonts-lato, fonts-bebas-neue
    FaceSubstitution{"Roboto", "Roboto", Similar, "sans-serif"},
    FaceSubstitution{"Rockwell", "Roboto Slab", Similar, "serif"},
    FaceSubstitution{"Lato", "Lato", Similar, "sans-serif"},
    FaceSubstitution{"Bebas Neue", "Bebas Neue", Similar, "sans-serif"},
    // fonts-ebgaramond
    FaceSubstitution{"Garamond", "EB Garamond", Similar, "serif"},
    FaceSubstitution{"EB Garamond", "EB Garamond", Similar, "serif"},
    // fonts-dejavu-core, fonts-dejavu-extra: Bitstream Vera's descendants, as wide as Verdana
    FaceSubstitution{"Verdana", "DejaVu Sans", Similar, "sans-serif"},
    FaceSubstitution{"Tahoma", "DejaVu Sans Condensed", Similar, "sans-serif"},
    FaceSubstitution{"Georgia", "DejaVu Serif", Similar, "serif"},
    // fonts-inconsolata
    FaceSubstitution{"Consolas", "Inconsolata", Similar, "monospace"},
    // fonts-gfs-bodoni-classic
    FaceSubstitution{"Bodoni Bk BT", "GFS BodoniClassic", Similar, "serif"},
    FaceSubstitution{"Bodoni MT", "GFS BodoniClassic", Similar, "serif"},
    // Display faces with no free face of their kind: whole names, the generic family of their kind.
    FaceSubstitution{"Algerian", "", None, "serif"},
    FaceSubstitution{"Bernard MT Condensed", "", None, "serif", 700},
    FaceSubstitution{"Britannic Bold", "", None, "sans-serif", 700},
    FaceSubstitution{"Bauhaus 93", "", None, "sans-serif"},
    FaceSubstitution{"Wingdings", "", None, "fantasy"},
    FaceSubstitution{"Wingdings 2", "", None, "fantasy"},
    FaceSubstitution{"Wingdings 3", "", None, "fantasy"},
    FaceSubstitution{"Webdings", "", None, "fantasy"},
};

// Whether two names are the same family: ASCII case and runs of blanks aside.
bool sameName(std::string_view a, std::string_view b) {
    std::size_t i = 0;
    std::size_t j = 0;
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    const auto skipBlanks = [&](std::string_view s, std::size_t& k) {
        while (k < s.size() && blank(s[k]))
            ++k;
    };
    skipBlanks(a, i);
    skipBlanks(b, j);
    while (i < a.size() && j < b.size()) {
        if (blank(a[i]) || blank(b[j])) {
            if (!blank(a[i]) || !blank(b[j]))
                return false;
            skipBlanks(a, i);
            skipBlanks(b, j);
            if ((i == a.size()) != (j == b.size()))
                return false;
            continue;
        }
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[j])))
            return false;
        ++i;
        ++j;
    }
    skipBlanks(a, i);
    skipBlanks(b, j);
    return i == a.size() && j == b.size();
}

} // namespace

std::span<const FaceSubstitution> FaceSubstitutions::all() {
    return kTable;
}

const FaceSubstitution* FaceSubstitutions::find(std::string_view family) {
    for (const FaceSubstitution& entry : kTable)
        if (sameName(entry.family, family))
            return &entry;
    return nullptr;
}

} // namespace pictavo::fonts
