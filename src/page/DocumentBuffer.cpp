#include "page/DocumentBuffer.h"

#include "page/DiskPageFiles.h"
#include "page/FileError.h"
#include "strings/StringTable.h"

namespace veilpost {

bool PageFiles::exists(const std::filesystem::path& path) {
    if (path.empty()) return false;
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    // Something that stands there but cannot be looked at (a symbolic link loop, a folder
    // without permission) is no missing file: reading it gives the real reason.
    if (error)
        return error != std::errc::no_such_file_or_directory && error != std::errc::not_a_directory;
    return std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

PageFiles& diskPageFiles() {
    static DiskPageFiles files;
    return files;
}

bool DocumentBuffer::LoadDocument(const std::filesystem::path& path) {
    m_text.clear();
    m_encoding = {};
    std::string bytes;
    if (const std::error_code error = m_files.read(path, bytes)) {
        report(path, error);
        return false;
    }
    DecodedPage page = decodeOwnedPage(std::move(bytes));
    if (!page.failure.empty()) {
        reportUnreadable(path, page.failure);
        return false;
    }
    m_text = std::move(page.text);
    m_encoding = page.encoding;
    return true;
}

bool DocumentBuffer::SaveDocument(const std::filesystem::path& path) {
    // A page that is its text is written straight from the buffer: pages run to hundreds of
    // megabytes.
    std::string encoded;
    std::string_view bytes = m_text;
    if (!pageIsItsText(m_encoding)) {
        encoded = encodePage(m_text, m_encoding);
        bytes = encoded;
    }
    if (const std::string problem = encodedPageProblem(bytes, m_text, m_encoding);
        !problem.empty()) {
        reportUnreadable(path, problem);
        return false;
    }
    PageWriteNotes notes;
    if (const std::error_code error = m_files.write(path, bytes, notes)) {
        report(path, error);
        return false;
    }
    if (notes.hardLinkBroken) m_reporter.documentNote({path, std::string(kHardLinkBrokenNote)});
    return true;
}

void DocumentBuffer::report(const std::filesystem::path& path, const std::error_code& error) {
    m_reporter.documentError(
        {str::AnErrorOccured, systemErrorNumber(error), error.message(), path});
}

void DocumentBuffer::reportUnreadable(const std::filesystem::path& path,
                                      const std::string& description) {
    m_reporter.documentError({str::AnErrorOccured, kUnreadablePageError, description, path});
}

} // namespace veilpost
