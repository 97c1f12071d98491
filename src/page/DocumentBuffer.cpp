#include "page/DocumentBuffer.h"

#include "page/DiskPageFiles.h"
#include "page/FileError.h"
#include "strings/StringTable.h"

#include <cerrno>
#include <string>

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

std::uint64_t PageFiles::maxPageBytes() const {
    return kMaxFileBytes;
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
        reportNotRead(path, error);
        return false;
    }
    if (m_files.holdsDecodedText()) {
        // Already decoded: what it declares was read before, and no bytes are written back.
        m_text = std::move(bytes);
        m_encoding = {.source = PageEncoding::Source::Declaration};
        return true;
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

std::optional<std::string_view> DocumentBuffer::bytesToSave(const std::filesystem::path& path,
                                                            std::string& encoded) {
    // A page that is its text is written straight from the buffer: pages run to hundreds of
    // megabytes.
    std::string_view bytes = m_text;
    if (!pageIsItsText(m_encoding)) {
        encoded = encodePage(m_text, m_encoding);
        bytes = encoded;
    }
    // Written, it could not be loaded again: not by the next run, nor to turn it back.
    if (const std::uint64_t limit = m_files.maxPageBytes(); bytes.size() > limit) {
        m_reporter.documentError(
            {str::AnErrorOccured, EFBIG,
             m_strings.format(str::ChangedPageTooLarge, {std::to_string(limit >> 20)}), path});
        return std::nullopt;
    }
    if (m_files.holdsDecodedText()) return bytes;
    if (const EncodingProblem problem = encodedPageProblem(bytes, m_text, m_encoding);
        !problem.empty()) {
        reportUnreadable(path, problem);
        return std::nullopt;
    }
    return bytes;
}

bool DocumentBuffer::CheckSaveDocument(const std::filesystem::path& path) {
    std::string encoded;
    if (!bytesToSave(path, encoded)) return false;
    if (const std::error_code error = m_files.checkWrite(path)) {
        report(path, error);
        return false;
    }
    return true;
}

bool DocumentBuffer::SaveDocument(const std::filesystem::path& path) {
    std::string encoded;
    const std::optional<std::string_view> bytes = bytesToSave(path, encoded);
    if (!bytes) return false;
    PageWriteNotes notes;
    if (const std::error_code error = m_files.write(path, *bytes, notes)) {
        report(path, error);
        return false;
    }
    if (notes.hardLinkBroken) m_reporter.documentNote({path, m_strings.text(str::HardLinkBroken)});
    return true;
}

void DocumentBuffer::report(const std::filesystem::path& path, const std::error_code& error) {
    m_reporter.documentError(
        {str::AnErrorOccured, systemErrorNumber(error), describeFileError(error, m_strings), path});
}

void DocumentBuffer::reportNotRead(const std::filesystem::path& path,
                                   const std::error_code& error) {
    // The tool's own reasons say what became of the page; a bare system reason ("Too many open
    // files") is told with it.
    std::string description = describeFileError(error, m_strings);
    if (!fileFaultOf(error))
        description =
            m_strings.format(str::LeftUnchanged, {m_strings.text(str::NounPage), description});
    m_reporter.documentError({str::AnErrorOccured, systemErrorNumber(error), description, path});
}

void DocumentBuffer::reportUnreadable(const std::filesystem::path& path,
                                      const EncodingProblem& problem) {
    m_reporter.documentError({str::AnErrorOccured, kUnreadablePageError,
                              describeEncodingProblem(problem, m_strings), path});
}

} // namespace veilpost
