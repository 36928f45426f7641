// Where each letter of a line of text falls along it, measured with pango for the fonts the text asks
// for: what text set along a curve needs to place its letters one by one.
#pragma once

#include <string>
#include <vector>

namespace pictavo::render {

// The font of a run of text, as SVG attributes state it.
struct LetterFont {
    std::string family = "serif"; // a CSS family list ("'Arial Black', sans-serif")
    double size = 12;             // user units
    std::string weight;           // "bold", "normal", "100" to "900"; empty: normal
    std::string style;            // "italic", "oblique", "normal"; empty: normal
};

struct LetterRun {
    std::string text; // UTF-8
    LetterFont font;
};

struct Letter {
    std::string text;   // one cluster of the shaped text: a letter with its marks
    std::size_t run;    // the run it comes from
    double middle = 0;  // distance of its middle from the start of the line
    double advance = 0; // how much of the line it takes
};

struct LetterLine {
    std::vector<Letter> letters; // in the order they are set along the line
    double advance = 0;          // the whole line's
};

// The runs set as one line, without hinting, so that the advances hold at any scale. Text that is not
// UTF-8 measures as nothing.
LetterLine measureLetters(const std::vector<LetterRun>& runs);

} // namespace pictavo::render
