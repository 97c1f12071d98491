// The reference decoders: DescrambleString, which forgives any form, the lossless decoder,
// which must never lose or add text, and the descramble run's, after which page text reads as
// before.
#include "codec/CharacterReferences.h"
#include "codec/DescrambleReferences.h"
#include "codec/Encoder.h"
#include "codec/Utf8.h"
#include "fuzz/FuzzSupport.h"
#include "support/BrowserReading.h"

using namespace veilpost;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const std::string forgiving = DescrambleString(text);
    // Every piece gives at most one Windows-1252 character, of at most three UTF-8 bytes.
    fuzz::require(isValidUtf8(forgiving), "DescrambleString gives well-formed UTF-8");

    for (const CharsetReach reach :
         {CharsetReach::Ascii, CharsetReach::Windows1252, CharsetReach::Unicode}) {
        const std::string decoded = DecodeReferencesLossless(text, reach);
        // A reference is never shorter than the character it stands for.
        fuzz::require(decoded.size() <= text.size(), "decoding never lengthens the text");
        if (text.find("&#") == std::string_view::npos)
            fuzz::require(decoded == text, "a text without references stays as it is");
        if (isValidUtf8(text))
            fuzz::require(isValidUtf8(decoded), "well-formed text stays well-formed");
        if (reach == CharsetReach::Ascii && isAscii(text))
            fuzz::require(isAscii(decoded), "an ASCII page only gets ASCII");

        const std::string written = DescrambleReferences(text, reach);
        fuzz::require(written.size() <= text.size(), "the descramble never lengthens the text");
        fuzz::require(testing_support::withReferencesResolved(written) ==
                          testing_support::withReferencesResolved(text),
                      "descrambled text reads as the text did");
    }
    return 0;
}
