#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

// What the fuzz targets share: reading options from the input, a property check that makes a
// failure a crash that libFuzzer keeps, and a scratch folder for targets that need files.
namespace veilpost::fuzz {

// The input as a byte string, with a few leading bytes taken as option bits.
class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size)
        : m_bytes(reinterpret_cast<const char*>(data), size) {}

    // The next byte as options (0 when the input is used up), removed from the input.
    std::uint8_t takeByte() {
        if (m_bytes.empty()) return 0;
        const auto byte = static_cast<std::uint8_t>(m_bytes.front());
        m_bytes.remove_prefix(1);
        return byte;
    }
    [[nodiscard]] std::string_view rest() const { return m_bytes; }

private:
    std::string_view m_bytes;
};

// A property the target checks: when it does not hold, say which and abort, so that libFuzzer
// saves the input as a crash.
inline void require(bool holds, const char* property) {
    if (holds) return;
    std::fprintf(stderr, "property violated: %s\n", property);
    std::abort();
}

// Findings that are reported and that changes under way elsewhere will mend (see
// tests/fuzz/README.md). While VEILPOST_FUZZ_KNOWN=tolerate, as in the smoke run of
// scripts/test.sh, an input that shows one of them passes, so that the smoke run guards against
// everything else; without it, a target stops on them as on any other failure.
enum class KnownFinding {
    // A C1 control character (U+0080 to U+009F) has no reference that browsers read as itself:
    // "&#158;" reads as "ž" through Windows-1252. Such characters only stand in broken pages.
    C1ControlHasNoReference,
    // The fragment list separates fragments with "%!-", which a fragment can hold itself
    // ("5&#%!-"): the list then splits into other pieces than the finder found.
    FragmentHoldsSeparator,
};

// Whether UTF-8 `text` holds a C1 control character.
inline bool holdsC1Control(std::string_view text) {
    for (std::size_t i = 0; i + 1 < text.size(); ++i)
        if (text[i] == '\xC2' && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
            static_cast<unsigned char>(text[i + 1]) <= 0x9F)
            return true;
    return false;
}

inline bool tolerated(KnownFinding) {
    const char* known = std::getenv("VEILPOST_FUZZ_KNOWN");
    return known && std::string_view(known) == "tolerate";
}

// A folder of this process's own for targets that read and write files, removed at exit.
inline const std::filesystem::path& scratchFolder() {
    struct Folder {
        std::filesystem::path path;
        Folder() {
            std::string pattern =
                (std::filesystem::temp_directory_path() / "veilpost-fuzz-XXXXXX").string();
            if (!mkdtemp(pattern.data())) std::abort();
            path = pattern;
        }
        ~Folder() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    };
    static const Folder folder;
    return folder.path;
}

} // namespace veilpost::fuzz
