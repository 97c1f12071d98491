#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace veilpost {

// An address that a harvester's pattern reads in a text, or "mailto:" on its own.
struct HarvestedItem {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::size_t at = std::string_view::npos; // the "@", npos for "mailto:" alone
    bool mailto = false;                     // begins with "mailto:"

    friend bool operator==(const HarvestedItem&, const HarvestedItem&) = default;
};

// What, around an address, makes the harvester read another address than the real one.
struct HarvestRules {
    // A numeric reference right before or after it that stands for a part of it ("&#105;nfo@x.de"
    // in the raw source, where the harvester reads "nfo@x.de").
    bool referencesHide = false;
    // A percent escape in its local part or right after its domain ("%61nn@x.de" where the
    // harvester does not percent-decode).
    bool percentEscapesHide = false;
};

// Every address a harvester's pattern reads in `text`, in text order: ASCII letters, digits
// and ._%+- before the "@", letters, digits, "." and "-" after it, a top-level domain of two
// letters or more that is no file type ("logo@2x.png" is none), and beyond ASCII the letters
// that the plain-text pass takes. "mailto:" (any case) joins the address right after it, or
// stands alone. An empty text gives an empty list.
[[nodiscard]] std::vector<HarvestedItem> findHarvestedItems(std::string_view text,
                                                            HarvestRules rules);

// The characters that the plain-text pass takes as part of an address: letters, digits, "&",
// ",", "-", ".", "/", "@", "_", small accented letters, anything beyond Windows-1252.
[[nodiscard]] bool isPassAddressChar(char32_t c);

} // namespace veilpost
