#include "filelist/XMLConfiguration.h"

#include "codec/Utf8.h"
#include "codec/Windows1252.h"
#include "page/AtomicWrite.h"
#include "page/PosixFile.h"

#include <cerrno>
#include <exception>
#include <new>
#include <system_error>
#include <utility>

namespace veilpost {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kOpenMessage = "Error occurred while opening configuration file.";
constexpr std::string_view kReadMessage = "Error occurred while reading a value.";
constexpr std::string_view kWriteMessage = "Error occurred while writing a value.";
constexpr std::string_view kSaveMessage = "Error occurred while saving configuration file.";

constexpr std::string_view kDeclaration = "<?xml version=\"1.0\"?>";
constexpr std::string_view kLineBreak = "\r\n";

// XML cannot hold a NUL character, and pugixml keeps its texts NUL-terminated.
std::string_view untilNul(std::string_view text) {
    return text.substr(0, text.find('\0'));
}

bool hasName(const pugi::xml_node& node, std::string_view name) {
    const pugi::xml_attribute attribute = node.attribute("name");
    return attribute && std::string_view(attribute.value()) == name;
}

void appendText(pugi::xml_node& parent, const char* text) {
    if (!parent.append_child(pugi::node_pcdata).set_value(text)) throw std::bad_alloc();
}

// The serialised document in Windows-1252, one byte per character. A character Windows-1252
// lacks becomes a character reference, as does every byte that is not part of well-formed UTF-8
// (a file name in another encoding): byte b becomes "&#N;" with N = 0xDC00 + b, a lone low
// surrogate, which no well-formed text holds. Such bytes occur only inside attribute values,
// where the reference is read back (see restoreStrayBytes).
std::string encodeDocumentText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            out.push_back(text[i++]);
            continue;
        }
        const DecodedChar ch = decodeUtf8At(text, i);
        if (ch.length == 1) {
            out += "&#" + std::to_string(0xDC00 + byte) + ";";
        } else if (const auto single = unicodeToWindows1252(ch.codePoint)) {
            out.push_back(static_cast<char>(*single));
        } else {
            out += "&#" + std::to_string(static_cast<std::uint32_t>(ch.codePoint)) + ";";
        }
        i += ch.length;
    }
    return out;
}

// The parser writes the references of encodeDocumentText as the three-byte forms of U+DC80 to
// U+DCFF (ED B2 80 to ED B3 BF); each stands for the byte 0x80 to 0xFF it was made from.
std::string restoreStrayBytes(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        const auto lead = static_cast<unsigned char>(value[i]);
        if (lead == 0xED && i + 2 < value.size()) {
            const auto second = static_cast<unsigned char>(value[i + 1]);
            const auto third = static_cast<unsigned char>(value[i + 2]);
            if ((second == 0xB2 || second == 0xB3) && (third & 0xC0) == 0x80) {
                out.push_back(static_cast<char>(0x80 | ((second & 1) << 6) | (third & 0x3F)));
                i += 2;
                continue;
            }
        }
        out.push_back(value[i]);
    }
    return out;
}

void restoreStrayBytesIn(pugi::xml_node node) {
    for (pugi::xml_attribute attribute : node.attributes()) {
        const std::string_view value = attribute.value();
        if (value.find('\xED') == std::string_view::npos) continue;
        const std::string restored = restoreStrayBytes(value);
        if (!attribute.set_value(restored.data(), restored.size())) throw std::bad_alloc();
    }
    for (pugi::xml_node child : node.children())
        restoreStrayBytesIn(child);
}

struct StringWriter : pugi::xml_writer {
    std::string text;
    void write(const void* data, std::size_t size) override {
        text.append(static_cast<const char*>(data), size);
    }
};

} // namespace

XMLConfiguration::XMLConfiguration(std::string cipherKey)
    : m_cipherKey(cipherKeyOrBuiltIn(cipherKey)) {
    m_parseResult.status = pugi::status_ok;
}

bool XMLConfiguration::LoadConfigurationFile(const fs::path& strFilename, bool blnCreate) {
    bool created = false;
    try {
        created = OpenDocument(strFilename, blnCreate);
    } catch (...) {
        raiseFromCurrentException(kXMLConfigurationOpenError, kOpenMessage);
    }
    if (m_document && !m_parseResult) raise(kXMLConfigurationOpenError, kOpenMessage, {});
    return created;
}

std::string XMLConfiguration::ReadValue(std::string_view strSection,
                                        std::string_view strName) const {
    try {
        // Empty without a document or a root element.
        const auto sections = m_sections.find(untilNul(strSection));
        if (sections == m_sections.end()) return {};
        // The first matching item in document order, even when an earlier section of the same
        // name does not hold it.
        const std::string_view name = untilNul(strName);
        for (const IndexedSection& section : sections->second)
            if (const auto item = section.items.find(name); item != section.items.end())
                return item->second.attribute("value").value();
        return {};
    } catch (...) {
        raiseFromCurrentException(kXMLConfigurationReadError, kReadMessage);
    }
}

bool XMLConfiguration::WriteValue(std::string_view strSection, std::string_view strName,
                                  std::string_view strValue, bool blnSave) {
    try {
        if (!m_document) return false;
        pugi::xml_node root = m_document->document_element();
        if (!root) return false;
        const std::string_view sectionName = untilNul(strSection);
        const std::string_view itemName = untilNul(strName);
        const std::string_view value = untilNul(strValue);

        // The text nodes give every section and item a line of its own (see the class comment).
        auto sections = m_sections.find(sectionName);
        const bool sectionCreated = sections == m_sections.end();
        if (sectionCreated) {
            appendText(root, "\r\n\t");
            pugi::xml_node node = root.append_child("section");
            if (!node.append_attribute("name").set_value(sectionName.data(), sectionName.size()))
                throw std::bad_alloc();
            appendText(node, "\r\n");
            appendText(root, "\r\n");
            sections = m_sections.try_emplace(std::string(sectionName)).first;
            sections->second.push_back({node, {}});
        }
        IndexedSection& section = sections->second.front();

        auto indexed = section.items.find(itemName);
        pugi::xml_node item = indexed != section.items.end() ? indexed->second : pugi::xml_node();
        if (!item) {
            appendText(section.node, sectionCreated               ? "\t\t"
                                     : section.node.child("item") ? "\t"
                                                                  : "\r\n\t\t");
            item = section.node.append_child("item");
            if (!item.append_attribute("name").set_value(itemName.data(), itemName.size()))
                throw std::bad_alloc();
            appendText(section.node, "\r\n\t");
            section.items.try_emplace(std::string(itemName), item);
        }

        pugi::xml_attribute valueAttribute = item.attribute("value");
        if (!valueAttribute) {
            const pugi::xml_attribute nameAttribute = item.attribute("name");
            valueAttribute = nameAttribute ? item.insert_attribute_after("value", nameAttribute)
                                           : item.append_attribute("value");
        }
        if (!valueAttribute.set_value(value.data(), value.size())) throw std::bad_alloc();

        if (blnSave) SaveConfigurationFile();
        return true;
    } catch (...) {
        raiseFromCurrentException(kXMLConfigurationWriteError, kWriteMessage);
    }
}

void XMLConfiguration::SaveConfigurationFile() {
    if (!m_document) return;
    const pugi::xml_node root = m_document->document_element();
    if (!root) return;
    try {
        // pugixml writes its own declaration with an encoding and indents with its own line
        // breaks; raw output of the root alone keeps the text nodes exactly as they stand and
        // writes empty elements as "<x/>".
        StringWriter writer;
        writer.text.append(kDeclaration).append(kLineBreak);
        root.print(writer, "", pugi::format_raw, pugi::encoding_utf8);
        writer.text.append(kLineBreak);
        WriteFileText(m_filename, writer.text);
    } catch (...) {
        raiseFromCurrentException(kXMLConfigurationSaveError, kSaveMessage);
    }
}

void XMLConfiguration::NewConfiguration(const fs::path& strFilename) {
    m_filename = strFilename;
    startEmptyDocument();
}

std::size_t XMLConfiguration::ItemCount(std::string_view strSection) const {
    if (!m_document) return 0;
    const std::string_view section = untilNul(strSection);
    std::size_t count = 0;
    for (const pugi::xml_node& candidate : m_document->document_element().children("section"))
        if (hasName(candidate, section))
            for ([[maybe_unused]] const pugi::xml_node& item : candidate.children("item"))
                ++count;
    return count;
}

bool XMLConfiguration::OpenDocument(const fs::path& strFilename, bool blnCreate) {
    m_filename = strFilename;
    std::error_code error;
    const bool exists = fs::exists(m_filename, error);
    if (error) throw std::system_error(error);

    bool created = false;
    if (!exists) {
        if (!blnCreate) return false;
        startEmptyDocument();
        SaveConfigurationFile();
        created = true;
    }

    m_document = std::make_unique<pugi::xml_document>();
    m_parseResult.status = pugi::status_ok;
    const std::string text = ReadFileText(m_filename);
    // The default flags drop whitespace-only text between elements.
    m_parseResult =
        m_document->load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
    // pugixml keeps what it parsed before an error; a document that failed holds nothing.
    if (!m_parseResult)
        m_document->reset();
    else
        restoreStrayBytesIn(m_document->document_element());
    indexDocument();
    return created;
}

std::string XMLConfiguration::EncryptText(std::string_view bytes) const {
    if (!m_encryption) return std::string(bytes);
    return applyKeyCipher(bytes, m_cipherKey);
}

std::string XMLConfiguration::DecryptText(std::string_view bytes) const {
    return EncryptText(bytes);
}

std::string
XMLConfiguration::BuildErrorDescription(std::string_view message,
                                        const std::optional<PendingError>& pending) const {
    std::string description(message);
    if (pending && pending->number != 0) {
        description.append(kLineBreak).append(std::to_string(pending->number));
        description.append(kLineBreak).append(pending->description);
    }
    if (m_document && m_parseResult.status != pugi::status_ok) {
        description.append(kLineBreak).append(std::to_string(m_parseResult.status));
        description.append(kLineBreak).append(m_parseResult.description());
    }
    return description;
}

void XMLConfiguration::raise(int number, std::string_view message,
                             const std::optional<PendingError>& pending) const {
    throw XMLConfigurationError(number, BuildErrorDescription(message, pending));
}

void XMLConfiguration::raiseFromCurrentException(int number, std::string_view message) const {
    std::optional<PendingError> pending;
    try {
        throw;
    } catch (const XMLConfigurationError& error) {
        pending = PendingError{error.number(), error.description()};
    } catch (const std::system_error& error) {
        pending = PendingError{systemErrorNumber(error.code()), error.code().message()};
    } catch (const std::bad_alloc&) {
        pending = PendingError{ENOMEM, std::generic_category().message(ENOMEM)};
    } catch (const std::length_error&) {
        pending = PendingError{ENOMEM, std::generic_category().message(ENOMEM)};
    } catch (const std::exception& error) {
        pending = PendingError{EIO, error.what()};
    } catch (...) {
        pending = PendingError{EIO, std::generic_category().message(EIO)};
    }
    raise(number, message, pending);
}

void XMLConfiguration::WriteFileText(const fs::path& path, std::string_view text) const {
    // The serialised text can hold a character Windows-1252 lacks, or a stray byte, only inside
    // an attribute value, where the reference written for it is read back as what it was.
    // The old file stays until the new one is complete; never overwritten in place, where a
    // failure half-way would lose the list stored before.
    const std::error_code error = writeFileAtomically(path, EncryptText(encodeDocumentText(text)),
                                                      {.role = FileRole::FileList});
    if (error) throw std::system_error(error);
}

std::string XMLConfiguration::ReadFileText(const fs::path& path) const {
    std::string bytes;
    if (const std::error_code error = readWholeFile(path, bytes, nullptr, FileRole::FileList))
        throw std::system_error(error);
    return decodeWindows1252(DecryptText(bytes));
}

void XMLConfiguration::startEmptyDocument() {
    m_document = std::make_unique<pugi::xml_document>();
    m_parseResult.status = pugi::status_ok;
    m_sections.clear();
    if (!m_document->append_child("configuration")) throw std::bad_alloc();
}

void XMLConfiguration::indexDocument() {
    m_sections.clear();
    if (!m_document) return;
    // Elements without a name attribute match no name, not even "".
    for (const pugi::xml_node& node : m_document->document_element().children("section")) {
        const pugi::xml_attribute sectionName = node.attribute("name");
        if (!sectionName) continue;
        IndexedSection section{node, {}};
        for (const pugi::xml_node& item : node.children("item"))
            if (const pugi::xml_attribute itemName = item.attribute("name"))
                section.items.try_emplace(itemName.value(), item);
        m_sections[sectionName.value()].push_back(std::move(section));
    }
}

} // namespace veilpost
