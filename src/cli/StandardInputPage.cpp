#include "cli/StandardInputPage.h"

#include "page/FileError.h"

#include <algorithm>
#include <cerrno>
#include <istream>
#include <new>
#include <ostream>
#include <stdexcept>

namespace veilpost::cli {

namespace {

constexpr std::size_t kReadBlockSize = 1 << 20;

} // namespace

std::error_code readStandardInput(std::istream& in, std::string& bytes) {
    std::string().swap(bytes);
    constexpr std::size_t kLimit = kMaxFileBytes + 1; // one byte more tells a page too large
    try {
        // Room for the largest page up front: memory is only taken as the bytes fill it, and
        // the page is never moved while it grows, which would hold it twice for a moment.
        // Where that much address space is refused, the page grows as it comes.
        try {
            bytes.reserve(kLimit);
        } catch (const std::bad_alloc&) {
        } catch (const std::length_error&) {
        }
        while (bytes.size() < kLimit) {
            const std::size_t had = bytes.size();
            const std::size_t wanted = std::min(kReadBlockSize, kLimit - had);
            bytes.resize(had + wanted);
            in.read(bytes.data() + had, static_cast<std::streamsize>(wanted));
            const auto got = static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0));
            bytes.resize(had + got);
            if (got < wanted) break;
        }
    } catch (const std::bad_alloc&) {
        std::string().swap(bytes);
        return std::make_error_code(std::errc::not_enough_memory);
    } catch (const std::length_error&) {
        std::string().swap(bytes);
        return std::make_error_code(std::errc::not_enough_memory);
    }
    if (bytes.size() > kMaxFileBytes) {
        std::string().swap(bytes);
        return makeFileError(FileFault::TooLarge, EFBIG);
    }
    if (in.bad()) {
        std::string().swap(bytes);
        return std::make_error_code(std::errc::io_error);
    }
    return {};
}

StandardInputPage::StandardInputPage(std::istream& in, std::ostream& out, Output output)
    : m_out(out), m_output(output) {
    m_readError = readStandardInput(in, m_input);
    if (m_readError) return;
    if (m_output == Output::Input) {
        // A dry run gives the page back as it came, whatever the run finds: it goes out now,
        // and the run works on the very same buffer.
        m_out.write(m_input.data(), static_cast<std::streamsize>(m_input.size()));
        m_out.flush();
    } else if (m_output == Output::Result) {
        m_encoding = sniffPageEncoding(m_input);
    }
}

bool StandardInputPage::exists(const std::filesystem::path& path) {
    return path == kStandardInput;
}

std::error_code StandardInputPage::read(const std::filesystem::path&, std::string& bytes) {
    if (m_readError) return m_readError;
    bytes = std::move(m_input);
    std::string().swap(m_input);
    return {};
}

std::error_code StandardInputPage::write(const std::filesystem::path&, std::string_view bytes,
                                         PageWriteNotes&) {
    if (m_output != Output::Result) return {};
    m_written = true;
    return put(bytes);
}

std::error_code StandardInputPage::finished(const std::string& pageText, bool failed) {
    if (m_output != Output::Result || m_written || failed) return {};
    // Not written and not failed: the run left the page as it was read, and its text writes
    // back as exactly the bytes that came in.
    m_written = true;
    return pageIsItsText(m_encoding) ? put(pageText) : put(encodePage(pageText, m_encoding));
}

std::error_code StandardInputPage::put(std::string_view bytes) {
    m_out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    m_out.flush();
    return m_out ? std::error_code() : std::make_error_code(std::errc::io_error);
}

} // namespace veilpost::cli
