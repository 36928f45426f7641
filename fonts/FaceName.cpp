/*
 * Turns a face name into a family plus CSS weight, width and slant. The name is first made into
 * bounded, valid UTF-8 and split at blanks; style words are then taken off its end, one or two at
 * a time, until the rest is a known family, a word is no style word or its axis is already set.
 * What remains is looked up in the substitution table, which can add a weight and the generic
 * family. Since the cleaning comes first, the splitting has only plain blanks to deal with.
 */
#include "fonts/FaceName.h"

#include "base/AsciiCase.h"
#include "fonts/FaceSubstitutions.h"
#include "fonts/GenericFamily.h"

#include <algorithm>
#include <array>
#include <vector>

namespace pictavo::fonts {

namespace {

enum class Axis { Weight, Width, Slant, Plain };

// The axis tells which of the last two fields counts: weight for Weight, value for Width and
// Slant, neither for Plain. The views refer to string literals, so a FaceName can keep them after
// parse returns.
struct StyleWord {
    std::string_view word; // lowered, the words of a compound run together ("semibold")
    Axis axis;
    int weight = 0;
    std::string_view value = {};
};

constexpr std::array kStyleWords = {
    StyleWord{"thin", Axis::Weight, 100},
    StyleWord{"hairline", Axis::Weight, 100},
    StyleWord{"extralight", Axis::Weight, 200},
    StyleWord{"ultralight", Axis::Weight, 200},
    StyleWord{"light", Axis::Weight, 300},
    StyleWord{"regular", Axis::Plain},
    StyleWord{"normal", Axis::Plain},
    StyleWord{"book", Axis::Plain},
    StyleWord{"medium", Axis::Weight, 500},
    StyleWord{"semibold", Axis::Weight, 600},
    StyleWord{"demibold", Axis::Weight, 600},
    StyleWord{"demi", Axis::Weight, 600},
    StyleWord{"bold", Axis::Weight, 700},
    StyleWord{"extrabold", Axis::Weight, 800},
    StyleWord{"ultrabold", Axis::Weight, 800},
    StyleWord{"black", Axis::Weight, 900},
    StyleWord{"heavy", Axis::Weight, 900},
    StyleWord{"extrablack", Axis::Weight, 900},
    StyleWord{"ultrablack", Axis::Weight, 900},
    StyleWord{"ultracondensed", Axis::Width, 0, "ultra-condensed"},
    StyleWord{"extracondensed", Axis::Width, 0, "extra-condensed"},
    StyleWord{"condensed", Axis::Width, 0, "condensed"},
    StyleWord{"narrow", Axis::Width, 0, "condensed"},
    StyleWord{"semicondensed", Axis::Width, 0, "semi-condensed"},
    StyleWord{"semiexpanded", Axis::Width, 0, "semi-expanded"},
    StyleWord{"expanded", Axis::Width, 0, "expanded"},
    StyleWord{"extraexpanded", Axis::Width, 0, "extra-expanded"},
    StyleWord{"ultraexpanded", Axis::Width, 0, "ultra-expanded"},
    StyleWord{"italic", Axis::Slant, 0, "italic"},
    StyleWord{"oblique", Axis::Slant, 0, "oblique"},
};

// Words that make a compound with the style word after them ("Semi Bold", "Extra Light").
constexpr std::array<std::string_view, 4> kPrefixes = {"semi", "demi", "extra", "ultra"};

const StyleWord* styleWord(std::string_view word) {
    const std::string low = asciiLowered(word);
    for (const StyleWord& w : kStyleWords)
        if (w.word == low)
            return &w;
    return nullptr;
}

bool isPrefix(std::string_view word) {
    const std::string low = asciiLowered(word);
    return std::find(kPrefixes.begin(), kPrefixes.end(), low) != kPrefixes.end();
}

struct Word {
    std::size_t begin;
    std::size_t end;
};

// Gives offsets rather than copies, so that the family can be cut from the name with its own case
// and inner blanks.
std::vector<Word> wordsOf(std::string_view name) {
    std::vector<Word> words;
    std::size_t i = 0;
    while (i < name.size()) {
        while (i < name.size() && name[i] == ' ')
            ++i;
        const std::size_t begin = i;
        while (i < name.size() && name[i] != ' ')
            ++i;
        if (i > begin)
            words.push_back({begin, i});
    }
    return words;
}

// The length of the UTF-8 sequence that starts text at i, or 0 when it is not one.
std::size_t sequenceLength(std::string_view text, std::size_t i) {
    // The caller must pass an i inside text, as the first byte is read unchecked.
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char c = byte(i);
    std::size_t length = 0;
    unsigned int least = 0;
    if (c < 0x80)
        return 1;
    // C0 and C1 could only start overlong forms, and a lead byte above F4 would pass U+10FFFF, so
    // both end up at 0 like a stray continuation byte.
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
        least = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        least = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        least = 0x10000;
    } else {
        return 0;
    }
    if (i + length > text.size())
        return 0;
    // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4.
    // E2 80 A6 gives 2, then 0x80, then 0x2026.
    unsigned int code = c & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    // Refuses overlong forms, values past the end of Unicode and surrogates: E0 80 80 decodes to
    // 0, which is below the 0x800 that three bytes need.
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

} // namespace

std::string boundedFamilyName(std::string_view name) {
    std::string out;
    std::size_t characters = 0;
    std::size_t i = 0;
    bool cut = false;
    while (i < name.size()) {
        // Tested only while input is left, so a name of exactly 100 characters is not cut. Leading
        // blanks count here although they are removed later.
        if (characters == kMostFamilyCharacters) {
            cut = true;
            break;
        }
        const unsigned char c = static_cast<unsigned char>(name[i]);
        const std::size_t length = sequenceLength(name, i);
        // One byte is replaced at a time, so a sequence broken off after E2 80 gives two U+FFFD,
        // and both count as characters.
        if (length == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
        } else if (c < 0x20 || c == 0x7F) {
            out += ' ';
            ++i;
        } else if (length == 2 && c == 0xC2 && static_cast<unsigned char>(name[i + 1]) < 0xA0) {
            out += ' '; // the C1 controls
            i += 2;
        } else {
            out.append(name.substr(i, length));
            i += length;
        }
        ++characters;
    }
    const auto first = out.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    out.erase(0, first);
    // Trimming comes before the ellipsis, so no blank is left in front of it and a cut name has at
    // most 101 characters.
    out.erase(out.find_last_not_of(' ') + 1);
    if (cut)
        out += "\xE2\x80\xA6";
    return out;
}

FaceName FaceName::parse(std::string_view given) {
    FaceName face;
    const std::string name = boundedFamilyName(given);
    const std::vector<Word> words = wordsOf(name);
    std::size_t kept = words.size();
    bool weightSet = false;
    bool widthSet = false;
    bool slantSet = false;
    const auto familyOf = [&](std::size_t count) {
        return std::string_view(name).substr(0, count == 0 ? 0 : words[count - 1].end);
    };
    // Style words come off the end while the rest is not a family of the table, each axis once, and at
    // least one word stays the family.
    while (kept > 1 && !FaceSubstitutions::find(familyOf(kept))) {
        // "Arial Black Italic" loses Italic, and then "Arial Black" is in the table and ends the
        // loop, so Black stays in the family.
        const Word& last = words[kept - 1];
        std::string_view text = std::string_view(name).substr(last.begin, last.end - last.begin);
        std::size_t taken = 1;
        std::string compound;
        // More than two words are needed because a compound takes two and one must remain. "Open
        // Sans Semi Bold" gives "semibold", weight 600, and goes down to "Open Sans" in one step.
        if (kept > 2 && isPrefix(std::string_view(name).substr(
                            words[kept - 2].begin, words[kept - 2].end - words[kept - 2].begin))) {
            compound = asciiLowered(std::string_view(name).substr(
                           words[kept - 2].begin, words[kept - 2].end - words[kept - 2].begin)) +
                       asciiLowered(text);
            if (styleWord(compound)) {
                // text now views compound, which is why that string is declared outside this
                // block.
                text = compound;
                taken = 2;
            }
        }
        const StyleWord* word = styleWord(text);
        if (!word)
            break;
        // Plain words land on slantSet here as well, but the check below keeps them from reading
        // or setting it.
        bool& set = word->axis == Axis::Weight ? weightSet : word->axis == Axis::Width ? widthSet : slantSet;
        if (word->axis != Axis::Plain) {
            // A second word of the same axis belongs to the family: an unlisted "Foo Light Bold"
            // becomes "Foo Light" with weight 700.
            if (set)
                break;
            set = true;
        }
        if (word->axis == Axis::Weight)
            face.weight = word->weight;
        else if (word->axis == Axis::Width)
            face.stretch = word->value;
        else if (word->axis == Axis::Slant)
            face.slant = word->value;
        kept -= taken;
    }
    face.family = std::string(familyOf(kept));
    face.substitution = FaceSubstitutions::find(face.family);
    // A weight word in the name wins: "Arial Black" alone gets 900 from the table, "Arial Black
    // Bold" keeps 700.
    if (face.substitution && face.weight == 0)
        face.weight = face.substitution->weight;
    face.generic = face.substitution ? face.substitution->generic : genericFamily(face.family);
    return face;
}

} // namespace pictavo::fonts
