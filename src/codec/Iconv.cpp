/*
 * Feeds text through one iconv descriptor and appends the result to the caller's string. The
 * descriptor carries shift state from one convert call to the next, until finish writes out what
 * closes it or reset drops it unwritten. These three hand the descriptor on unchecked, so valid()
 * must hold first.
 */
#include "codec/Iconv.h"

#include <cerrno>

namespace veilpost {

IconvConversion::IconvConversion(const char* to, const char* from) : m_cd(iconv_open(to, from)) {
}

IconvConversion::~IconvConversion() {
    if (valid()) iconv_close(m_cd);
}

void IconvConversion::reset() {
    iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
}

bool IconvConversion::convert(std::string_view& in, std::string& out) {
    char* inPtr = const_cast<char*>(in.data());
    std::size_t inLeft = in.size();
    while (inLeft > 0) {
        const std::size_t used = out.size();
        // Room for the rest at four output bytes per input byte, and at least a little.
        const std::size_t room = inLeft * 4 + 16;
        out.resize(used + room);
        char* outPtr = out.data() + used;
        std::size_t outLeft = room;
        const std::size_t result = iconv(m_cd, &inPtr, &inLeft, &outPtr, &outLeft);
        // Saved before the resize below, which may change errno.
        const int error = errno;
        out.resize(used + (room - outLeft));
        if (result != static_cast<std::size_t>(-1)) break;
        // Only the room ran out: inPtr has moved on, so the next round continues with the rest.
        if (error == E2BIG) continue;
        in = std::string_view(inPtr, inLeft);
        // `in` now starts at the input that stopped the conversion.
        return false;
    }
    in = std::string_view(inPtr, inLeft);
    return true;
}

void IconvConversion::finish(std::string& out) {
    char buffer[64];
    char* outPtr = buffer;
    std::size_t outLeft = sizeof buffer;
    iconv(m_cd, nullptr, nullptr, &outPtr, &outLeft);
    out.append(buffer, sizeof buffer - outLeft);
}

std::unique_ptr<ByteConversion> makeIconvConversion(const char* to, const char* from) {
    return std::make_unique<IconvConversion>(to, from);
}

} // namespace veilpost
