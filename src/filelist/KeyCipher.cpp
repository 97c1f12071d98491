/*
 * Checks keys, falls back to the built-in one, and XORs bytes with a key repeated along them; the
 * cipher itself does not check that its key is valid.
 */
#include "filelist/KeyCipher.h"

#include <algorithm>

namespace veilpost {

bool isValidCipherKey(std::string_view key) {
    return key.size() == kCipherKeyLength && std::ranges::all_of(key, [](char c) {
               return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
           });
}

std::string cipherKeyOrBuiltIn(std::string_view candidate) {
    return isValidCipherKey(candidate) ? std::string(candidate) : std::string(kBuiltInCipherKey);
}

std::string applyKeyCipher(std::string_view bytes, std::string_view key) {
    std::string out(bytes);
    // An empty key would make j % key.size() divide by zero.
    if (key.empty()) return out;
    for (std::size_t j = 0; j < out.size(); ++j)
        out[j] = static_cast<char>(out[j] ^ key[j % key.size()]);
    return out;
}

} // namespace veilpost
