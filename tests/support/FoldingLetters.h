#pragma once

#include <string>

namespace veilpost::testing_support {

// Letters outside ASCII whose case folding is an ASCII letter: a search that ignores case
// must treat them like that letter.
inline const std::string kKelvin = "\xE2\x84\xAA"; // U+212A KELVIN SIGN, folds to "k"
inline const std::string kLongS = "\xC5\xBF";      // U+017F LATIN SMALL LETTER LONG S, folds to "s"

} // namespace veilpost::testing_support
