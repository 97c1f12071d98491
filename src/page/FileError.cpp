/*
 * Packs a fault and a system error number into the value of one std::error_code, and turns such
 * codes back into messages. The category carries the file's role and also marks the code as one
 * made here, which fileFaultOf checks before it unpacks the fault. describeFileError then chooses
 * the wording by fault and role.
 */
#include "page/FileError.h"

#include "strings/SystemErrorText.h"

#include <cerrno>
#include <string>

namespace veilpost {

namespace {

// An error value holds the fault above the system error number.
constexpr int kFaultShift = 16;
constexpr int kErrnoMask = (1 << kFaultShift) - 1;

class FileErrorCategory : public std::error_category {
public:
    explicit FileErrorCategory(FileRole role) : m_role(role) {}

    const char* name() const noexcept override {
        return m_role == FileRole::Page ? "veilpost page" : "veilpost file list";
    }

    std::string message(int value) const override {
        return describeFileError(std::error_code(value, *this), englishStrings());
    }

    // Drops the fault, so comparisons with std::errc see the system error number alone.
    std::error_condition default_error_condition(int value) const noexcept override {
        return {value & kErrnoMask, std::generic_category()};
    }

private:
    FileRole m_role;
};

// Categories are compared by address, so each role has a single object that lives as long as the
// program.
const FileErrorCategory& categoryFor(FileRole role) {
    static const FileErrorCategory page(FileRole::Page);
    static const FileErrorCategory fileList(FileRole::FileList);
    return role == FileRole::Page ? page : fileList;
}

bool isFileErrorCategory(const std::error_category& category) {
    return &category == &categoryFor(FileRole::Page) ||
           &category == &categoryFor(FileRole::FileList);
}

} // namespace

// ReadOnly (2) with system error 13 gives 2 * 65536 + 13 = 131085; shifting right by 16 gives back
// 2, and the mask gives 13. Faults start at 1, so the value is nonzero, and counts as an error,
// even when systemError is 0.
std::error_code makeFileError(FileFault fault, int systemError, FileRole role) {
    return {(static_cast<int>(fault) << kFaultShift) | (systemError & kErrnoMask),
            categoryFor(role)};
}

std::string describeFileError(const std::error_code& error, const StringTable& strings) {
    const auto fault = fileFaultOf(error);
    if (!fault) {
        if (error.category() == std::generic_category() ||
            error.category() == std::system_category())
            return systemErrorText(error.value(), strings);
        return error.message();
    }
    const bool page = &error.category() == &categoryFor(FileRole::Page);
    const std::string& noun = strings.text(page ? str::NounPage : str::NounFileList);
    const int systemError = error.value() & kErrnoMask;
    const std::string cause = systemErrorText(systemError, strings);
    switch (*fault) {
    case FileFault::TemporaryFailed:
        // These three are told as a folder that can't be written to; for others, such as a full
        // disk, the system's reason is given.
        if (systemError == EACCES || systemError == EPERM || systemError == EROFS)
            return strings.format(str::FolderNotWritable, {noun});
        return strings.format(str::LeftUnchanged, {noun, cause});
    case FileFault::ReadOnly:
        return strings.format(str::IsReadOnly, {noun});
    case FileFault::NotRegularFile:
        return strings.format(str::NotRegularFile, {noun});
    case FileFault::ChangedSinceRead:
        return strings.format(str::ChangedSinceRead, {noun});
    case FileFault::OwnerNotKept:
        return strings.format(str::OwnerNotKept, {noun});
    case FileFault::AttributesNotKept:
        return strings.format(str::AttributesNotKept, {noun, cause});
    case FileFault::TooLarge:
        // Shown in units of 1048576 bytes: 268435456 >> 20 is 256.
        return strings.format(str::LargerThan, {noun, std::to_string(kMaxFileBytes >> 20)});
    case FileFault::Locked:
        return strings.format(str::LockedByAnother, {noun});
    }
    return cause;
}

std::optional<FileFault> fileFaultOf(const std::error_code& error) {
    if (!error || !isFileErrorCategory(error.category())) return std::nullopt;
    return static_cast<FileFault>(error.value() >> kFaultShift);
}

// Goes through the condition because value() would still hold the fault: 131085 instead of 13.
int systemErrorNumber(const std::error_code& error) {
    return error.default_error_condition().value();
}

} // namespace veilpost
