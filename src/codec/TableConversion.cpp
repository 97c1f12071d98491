/*
 * Converts text between UTF-8 and one table-driven encoding. The constructor picks the codec and
 * the direction, convert consumes the input through that codec, and finish ends the output. The
 * codec's state in m_state carries over from one convert call to the next until finish or reset
 * clears it. valid must hold before convert or finish is called, because both use the codec
 * unchecked.
 */
#include "codec/TableConversion.h"

#include "codec/Utf8.h"

namespace veilpost {

const TableCodec* tableCodec(std::string_view systemName) {
    if (systemName == "GB18030") return &gb18030Codec();
    if (systemName == "BIG5-HKSCS") return &big5HkscsCodec();
    if (systemName == "EUC-JP-MS") return &eucJpMsCodec();
    if (systemName == "ISO-2022-JP") return &iso2022JpCodec();
    if (systemName == "CP932") return &cp932Codec();
    if (systemName == "CP949") return &uhcCodec();
    return nullptr;
}

TableConversion::TableConversion(const char* to, const char* from) {
    const std::string_view target(to), source(from);
    // With UTF-8 on both sides, or on neither, m_codec stays null and the conversion is not valid.
    if (source == "UTF-8") {
        m_codec = tableCodec(target);
        m_writing = true;
    } else if (target == "UTF-8") {
        m_codec = tableCodec(source);
    }
}

bool TableConversion::convert(std::string_view& in, std::string& out) {
    return m_writing ? write(in, out) : read(in, out);
}

bool TableConversion::read(std::string_view& in, std::string& out) {
    std::size_t at = 0;
    while (at < in.size()) {
        const TableCodec::Reading reading = m_codec->read(in.substr(at), m_state);
        if (!reading.ok) {
            // The view moves past the converted part plus the length the codec gives for the
            // failure; out keeps the characters read before it.
            in.remove_prefix(at + reading.length);
            return false;
        }
        for (std::size_t k = 0; k < reading.count; ++k)
            appendUtf8(out, reading.characters[k]);
        at += reading.length;
    }
    in = {};
    return true;
}

bool TableConversion::write(std::string_view& in, std::string& out) {
    std::size_t at = 0;
    while (at < in.size()) {
        // glibc reads well-formed UTF-8 only, and stops at anything else.
        const DecodedChar ch = decodeUtf8At(in, at);
        // decodeUtf8At also gives length 1 for a stray byte, so that length counts as well-formed
        // only below 0x80.
        const bool wellFormed = ch.length > 1 || static_cast<unsigned char>(in[at]) < 0x80;
        if (!wellFormed) break;
        if (!m_codec->write(ch.codePoint, m_state, out)) {
            const bool tag = ch.codePoint >= 0xE0000 && ch.codePoint <= 0xE007F;
            if (!tag || !m_codec->dropsTags()) break;
        }
        at += ch.length;
    }
    // The view now starts at the character that stopped the loop, or is empty when everything was
    // written.
    in.remove_prefix(at);
    return in.empty();
}

void TableConversion::finish(std::string& out) {
    // endWriting needs the state as the last character left it, so the state is cleared only
    // afterwards.
    if (m_writing) m_codec->endWriting(m_state, out);
    m_state = 0;
}

std::unique_ptr<ByteConversion> makeTableConversion(const char* to, const char* from) {
    return std::make_unique<TableConversion>(to, from);
}

} // namespace veilpost
