#include "page/FileError.h"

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
        const std::string noun = m_role == FileRole::Page ? "page" : "file list";
        const std::string unchanged = ": the " + noun + " was left unchanged";
        const int systemError = value & kErrnoMask;
        const std::string cause = std::generic_category().message(systemError);
        switch (static_cast<FileFault>(value >> kFaultShift)) {
        case FileFault::TemporaryFailed:
            if (systemError == EACCES || systemError == EPERM || systemError == EROFS)
                return "the folder is not writable" + unchanged;
            return cause + unchanged;
        case FileFault::ReadOnly:
            return "the " + noun + " is read-only";
        case FileFault::NotRegularFile:
            return "the " + noun + " is not a regular file";
        case FileFault::ChangedSinceRead:
            return "the " + noun + " was changed by someone else after it was read" + unchanged;
        case FileFault::OwnerNotKept:
            return "the " + noun + "'s owner and group cannot be kept" + unchanged;
        case FileFault::AttributesNotKept:
            return "the " + noun + "'s extended attributes cannot be kept (" + cause + ")" +
                   unchanged;
        case FileFault::TooLarge:
            return "the " + noun + " is larger than " + std::to_string(kMaxFileBytes >> 20) +
                   " MiB";
        }
        return cause;
    }

    std::error_condition default_error_condition(int value) const noexcept override {
        return {value & kErrnoMask, std::generic_category()};
    }

private:
    FileRole m_role;
};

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

std::error_code makeFileError(FileFault fault, int systemError, FileRole role) {
    return {(static_cast<int>(fault) << kFaultShift) | (systemError & kErrnoMask),
            categoryFor(role)};
}

std::optional<FileFault> fileFaultOf(const std::error_code& error) {
    if (!error || !isFileErrorCategory(error.category())) return std::nullopt;
    return static_cast<FileFault>(error.value() >> kFaultShift);
}

int systemErrorNumber(const std::error_code& error) {
    return error.default_error_condition().value();
}

} // namespace veilpost
