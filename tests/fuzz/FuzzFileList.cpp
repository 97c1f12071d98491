// File-list documents: any list of names comes back byte for byte, and any file, enciphered or
// not, loads or fails with 3010; a list that loads saves and loads again unchanged.
#include "filelist/FileListDocument.h"
#include "filelist/KeyCipher.h"
#include "filelist/XMLConfigurationError.h"
#include "fuzz/FuzzSupport.h"

#include <fstream>

using namespace veilpost;

namespace {

std::vector<std::string> splitAtNul(std::string_view bytes) {
    std::vector<std::string> entries;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = bytes.find('\0', start);
        entries.emplace_back(bytes.substr(start, end - start));
        if (end == std::string_view::npos) return entries;
        start = end + 1;
    }
}

void roundTrip(const std::vector<std::string>& entries, const std::filesystem::path& path) {
    SaveFileListDocument(path, entries, "01.01.2026 00:00:00", kBuiltInCipherKey);
    fuzz::require(LoadFileListDocument(path, kBuiltInCipherKey) == entries,
                  "a saved list loads byte for byte");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput input(data, size);
    const bool documentGiven = (input.takeByte() & 1) != 0;
    const std::filesystem::path path = fuzz::scratchFolder() / "list.vpl";
    if (!documentGiven) {
        roundTrip(splitAtNul(input.rest()), path);
        return 0;
    }
    // The rest is an enciphered document as it would stand on disk (seeds are real lists,
    // which the fuzzer mutates byte by byte).
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(input.rest().data(), static_cast<std::streamsize>(input.rest().size()));
    }
    std::vector<std::string> entries;
    try {
        entries = LoadFileListDocument(path, kBuiltInCipherKey);
    } catch (const XMLConfigurationError& error) {
        fuzz::require(error.number() == 3010, "a damaged list fails with 3010");
        return 0;
    }
    fuzz::require(entries.size() <= input.rest().size() + kFileListMissingEntrySlack,
                  "a Count never gives more entries than the bound");
    roundTrip(entries, path);
    return 0;
}
