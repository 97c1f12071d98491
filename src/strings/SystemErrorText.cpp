/*
 * Turns an errno value into text in the table's language, falling back on the C library's own
 * wording for numbers without an entry.
 */
#include "strings/SystemErrorText.h"

#include <array>
#include <cerrno>
#include <system_error>

namespace veilpost {

namespace {

// The error numbers whose texts stand in the table, from str::FirstSystemError on.
constexpr std::array kTranslatedErrors = {
    ENOENT, EACCES, EPERM,  EROFS, ENOSPC,  EDQUOT, EIO,   EISDIR, ENOTDIR, ELOOP,  ENAMETOOLONG,
    EMFILE, ENFILE, ENOMEM, EBUSY, ETXTBSY, EXDEV,  EFBIG, ESTALE, EINVAL,  EEXIST, EAGAIN};
// Index and id advance together: EACCES at index 1 takes id 230. The 22 numbers must fill ids 229
// to 250 exactly.
static_assert(kTranslatedErrors.size() == str::LastSystemError - str::FirstSystemError + 1);

} // namespace

std::string systemErrorText(int number, const StringTable& strings) {
    for (std::size_t i = 0; i < kTranslatedErrors.size(); ++i)
        if (kTranslatedErrors[i] == number)
            return strings.text(str::FirstSystemError + static_cast<int>(i));
    return std::generic_category().message(number);
}

} // namespace veilpost
