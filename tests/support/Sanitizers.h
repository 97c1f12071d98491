#pragma once

namespace veilpost::testing_support {

// True in a build under AddressSanitizer, whose shadow memory and quarantine change what a
// process maps and holds. gcc marks it with a macro, clang only through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif
#else
inline constexpr bool kAddressSanitizer = false;
#endif

} // namespace veilpost::testing_support
