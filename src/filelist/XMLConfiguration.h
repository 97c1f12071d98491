#pragma once

#include "filelist/KeyCipher.h"
#include "filelist/XMLConfigurationError.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace veilpost {

// A small configuration document of named sections holding named items with a text value, read
// from and written to one file:
//
//   <?xml version="1.0"?>
//   <configuration>
//       <section name="A">
//           <item name="x" value="1"/>
//       </section>
//   </configuration>
//
// Lines end in CR LF and are indented with TABs. On disk the text is Windows-1252, one byte per
// character (a character Windows-1252 lacks is stored as a character reference "&#N;"), and
// enciphered with the key cipher when Encryption is on.
//
// Names are compared exactly, never interpreted: any text, quotes included, is a valid name.
// Names and values are bytes, read as UTF-8: a byte that is not part of well-formed UTF-8 (a file
// name in another encoding) is stored as a reference to the lone surrogate U+DC00 + byte and
// read back as that byte, so every value comes back byte for byte. XML cannot hold a NUL
// character, so names and values end at their first NUL.
//
// Every public operation that fails throws XMLConfigurationError (3010 load, 3020 read,
// 3030 write, 3040 save) whose description is the operation's message, then, when another
// failure caused it, CR LF, that failure's number, CR LF, its description, then, when the last
// parse failed, CR LF, the parser's status code, CR LF, its reason.
class XMLConfiguration {
public:
    // A store without a document. An invalid key is replaced by the built-in key.
    explicit XMLConfiguration(std::string cipherKey = kBuiltInCipherKey);

    // Whether the file is enciphered on writing and deciphered on reading; false at first.
    [[nodiscard]] bool Encryption() const noexcept { return m_encryption; }
    // Set it before LoadConfigurationFile, since it governs the reading.
    void setEncryption(bool blnEncryption) noexcept { m_encryption = blnEncryption; }

    // Makes the document from the file. A missing file is created first, holding only the
    // declaration and an empty root, when blnCreate is true; with blnCreate false nothing is
    // created and the store stays without a document. True only when this call created the file.
    // Text that is not well-formed XML (an empty file, or one written with the other Encryption
    // setting, too) raises 3010.
    bool LoadConfigurationFile(const std::filesystem::path& strFilename, bool blnCreate);

    // The value of the item, or "" when there is no document, no such section or item, or the
    // item has no value. Looks at the first matching item in document order.
    [[nodiscard]] std::string ReadValue(std::string_view strSection,
                                        std::string_view strName) const;

    // Sets the value of the item, creating the section and the item (at the end) as needed, and
    // saves the file at once when blnSave is true. False, and nothing changed, when there is no
    // document.
    bool WriteValue(std::string_view strSection, std::string_view strName,
                    std::string_view strValue, bool blnSave);

    // Writes the document to the file name of the last LoadConfigurationFile or
    // NewConfiguration; does nothing without a document. The new text goes to a temporary file
    // in the same folder first and then replaces the file in one step, so a failed save (3040)
    // leaves the file that was there before as it was.
    void SaveConfigurationFile();

    // Starts an empty document (declaration and root only) for strFilename without reading,
    // creating or deleting the file; the file changes only when SaveConfigurationFile runs. For
    // callers that replace a whole file and must keep the old one until the new one is complete.
    void NewConfiguration(const std::filesystem::path& strFilename);

    // Number of "item" elements in the sections named strSection; 0 without a document.
    [[nodiscard]] std::size_t ItemCount(std::string_view strSection) const;

private:
    struct PendingError {
        int number;
        std::string description;
    };

    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const noexcept {
            return std::hash<std::string_view>{}(name);
        }
    };
    template <typename T>
    using NameMap = std::unordered_map<std::string, T, NameHash, std::equal_to<>>;

    // A section of the root element and the first item of each name in it.
    struct IndexedSection {
        pugi::xml_node node;
        NameMap<pugi::xml_node> items;
    };

    bool OpenDocument(const std::filesystem::path& strFilename, bool blnCreate);
    [[nodiscard]] std::string EncryptText(std::string_view bytes) const;
    [[nodiscard]] std::string DecryptText(std::string_view bytes) const;
    [[nodiscard]] std::string
    BuildErrorDescription(std::string_view message,
                          const std::optional<PendingError>& pending) const;
    [[noreturn]] void raise(int number, std::string_view message,
                            const std::optional<PendingError>& pending) const;
    [[noreturn]] void raiseFromCurrentException(int number, std::string_view message) const;
    void WriteFileText(const std::filesystem::path& path, std::string_view text) const;
    [[nodiscard]] std::string ReadFileText(const std::filesystem::path& path) const;
    void startEmptyDocument();
    void indexDocument();

    std::string m_cipherKey;
    bool m_encryption = false;
    std::filesystem::path m_filename;
    std::unique_ptr<pugi::xml_document> m_document;
    pugi::xml_parse_result m_parseResult;
    // The named sections of the root element by name, in document order, kept in step with the
    // document: lookups by name stay constant-time, so a list of many thousand items is written
    // and read in linear time, and the first match in document order still wins.
    NameMap<std::vector<IndexedSection>> m_sections;
};

} // namespace veilpost
