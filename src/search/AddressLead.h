#pragma once

namespace veilpost {

// The characters after which a plain-text address is replaced: a blank, "<", "=", ":" or ">";
// tab, line breaks and the no-break space count as blanks, so an address at the start of a
// source line is replaced like one after a space. Written as a reference ("&lt;", "&#32;")
// they lead the same way.
[[nodiscard]] constexpr bool isAddressLeadCharacter(char32_t c) {
    switch (c) {
    case ' ':
    case '<':
    case '=':
    case ':':
    case '>':
    case '\t':
    case '\n':
    case '\r':
    case 0xA0:
        return true;
    default:
        return false;
    }
}

} // namespace veilpost
