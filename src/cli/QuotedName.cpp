#include "cli/QuotedName.h"

#include "codec/Utf8.h"

namespace veilpost::cli {

namespace {

enum class UnitKind { Printable, Control, NotUtf8 };

// One character of a name, or one byte that is not part of well-formed UTF-8.
struct Unit {
    std::size_t length;
    UnitKind kind;
};

bool isControl(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c < 0xA0);
}

Unit unitAt(std::string_view name, std::size_t i) {
    const auto byte = static_cast<unsigned char>(name[i]);
    if (byte < 0x80) return {1, isControl(byte) ? UnitKind::Control : UnitKind::Printable};
    const DecodedChar c = decodeUtf8At(name, i);
    if (c.length == 1) return {1, UnitKind::NotUtf8};
    return {c.length, isControl(c.codePoint) ? UnitKind::Control : UnitKind::Printable};
}

// A byte as bash's $'...' writes it: a letter escape where there is one, else three octal
// digits, as ls does.
void appendEscaped(std::string& out, unsigned char byte) {
    static constexpr char kLetters[] = "abtnvfr"; // for the bytes 7 to 13
    out += '\\';
    if (byte >= 7 && byte <= 13) {
        out += kLetters[byte - 7];
        return;
    }
    out += static_cast<char>('0' + (byte >> 6));
    out += static_cast<char>('0' + ((byte >> 3) & 7));
    out += static_cast<char>('0' + (byte & 7));
}

bool holdsControl(std::string_view name) {
    for (std::size_t i = 0; i < name.size();) {
        const Unit unit = unitAt(name, i);
        if (unit.kind == UnitKind::Control) return true;
        i += unit.length;
    }
    return false;
}

} // namespace

std::string quotedName(std::string_view name) {
    if (!holdsControl(name)) return std::string(name);
    // Plain characters stand in '...', the others in $'...' right after it; a single quote
    // stands between the two, as \'.
    std::string out = "'";
    bool escaping = false;
    for (std::size_t i = 0; i < name.size();) {
        const Unit unit = unitAt(name, i);
        if (unit.kind == UnitKind::Printable) {
            if (name[i] == '\'') {
                out += "'\\''";
                escaping = false;
            } else {
                if (escaping) out += "''";
                escaping = false;
                out.append(name.substr(i, unit.length));
            }
        } else {
            if (!escaping) out += "'$'";
            escaping = true;
            for (std::size_t k = 0; k < unit.length; ++k)
                appendEscaped(out, static_cast<unsigned char>(name[i + k]));
        }
        i += unit.length;
    }
    out += '\'';
    return out;
}

} // namespace veilpost::cli
