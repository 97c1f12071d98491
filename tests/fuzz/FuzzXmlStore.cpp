// The XML configuration store on any file, plain or enciphered: it loads or raises its error,
// and a value written and saved comes back byte for byte.
#include "filelist/XMLConfiguration.h"
#include "fuzz/FuzzSupport.h"

#include <fstream>

using namespace veilpost;

namespace {

void writeBytes(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string beforeNul(std::string_view text) {
    return std::string(text.substr(0, text.find('\0')));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput input(data, size);
    const bool encryption = (input.takeByte() & 1) != 0;
    // The last bytes, after a NUL, give a name and value to write; the rest is the file.
    const std::string_view rest = input.rest();
    const std::size_t cut = rest.rfind('\0');
    const std::string_view file = cut == std::string_view::npos ? rest : rest.substr(0, cut);
    const std::string value =
        cut == std::string_view::npos ? std::string("v") : beforeNul(rest.substr(cut + 1));

    const std::filesystem::path path = fuzz::scratchFolder() / "store.xml";
    writeBytes(path, file);
    XMLConfiguration store;
    store.setEncryption(encryption);
    try {
        store.LoadConfigurationFile(path, false);
    } catch (const XMLConfigurationError& error) {
        fuzz::require(error.number() == 3010, "a load fails with 3010");
        return 0;
    }
    (void)store.ReadValue("Files", "File1");
    (void)store.ItemCount("Files");
    try {
        fuzz::require(store.WriteValue("Fuzz", "item", value, true), "a loaded store writes");
    } catch (const XMLConfigurationError& error) {
        fuzz::require(false, "writing into a loaded document never fails");
    }
    XMLConfiguration reread;
    reread.setEncryption(encryption);
    reread.LoadConfigurationFile(path, false);
    fuzz::require(reread.ReadValue("Fuzz", "item") == value,
                  "a value written comes back byte for byte");
    return 0;
}
