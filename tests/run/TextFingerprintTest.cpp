#include "run/TextFingerprint.h"

#include <gtest/gtest.h>
#include <string>

namespace veilpost {
namespace {

// Every one-byte change, at every place of texts around the hash's eight- and 32-byte steps, and
// every change of length by a zero byte, gives another fingerprint.
TEST(TextFingerprint, SeesEveryChangeOfOneByteOrOfTheLength) {
    for (std::size_t size = 0; size <= 70; ++size) {
        const std::string text(size, 'a');
        const TextFingerprint original = TextFingerprint::of(text);
        EXPECT_EQ(TextFingerprint::of(std::string(text)), original);
        for (std::size_t at = 0; at < size; ++at) {
            for (const char other : {'b', '\0', '\xFF'}) {
                std::string changed = text;
                changed[at] = other;
                EXPECT_NE(TextFingerprint::of(changed), original) << size << " at " << at;
            }
        }
        EXPECT_NE(TextFingerprint::of(text + '\0'), original) << size;
    }
}

} // namespace
} // namespace veilpost
