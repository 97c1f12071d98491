#pragma once

#include "page/DocumentBuffer.h"
#include "page/PageEncoding.h"

#include <iosfwd>
#include <string>
#include <system_error>

namespace veilpost::cli {

// The PATH that stands for standard input.
inline constexpr const char* kStandardInput = "-";

// Reads all of `in` into `bytes`, as a page file is read: straight into the buffer that is
// handed on, never copied, and no further than one byte beyond kMaxFileBytes. A larger input
// gives FileFault::TooLarge (the message a page file that large gives) and an empty `bytes`, so
// that endless input (/dev/zero) fails at once; a failed read gives its error.
[[nodiscard]] std::error_code readStandardInput(std::istream& in, std::string& bytes);

// The one page of a filter run (PATH "-"): standard input, read once and handed to the run as
// its page, and what comes of it on standard output.
class StandardInputPage : public PageFiles {
public:
    // What goes to standard output.
    enum class Output {
        Nothing, // check: the run only reports
        Input,   // a dry run: the page as it came, before the run starts
        Result,  // the page as the run leaves it, once it is done with it
    };

    // Reads standard input at once; a failure is kept for the run to report.
    StandardInputPage(std::istream& in, std::ostream& out, Output output);

    bool exists(const std::filesystem::path& path) override;
    // Hands the input over to the run (once), or gives the failure of reading it.
    std::error_code read(const std::filesystem::path& path, std::string& bytes) override;
    // The changed page goes to standard output; an error when it cannot be written there.
    std::error_code write(const std::filesystem::path& path, std::string_view bytes,
                          PageWriteNotes& notes) override;
    // The run is done with the page; `failed` when it reported a failure. A page it left
    // unchanged (nothing written) now goes to standard output as it came, `pageText` in its own
    // encoding; a failed one gives nothing, since its input was handed over. An error when
    // standard output cannot be written.
    [[nodiscard]] std::error_code finished(const std::string& pageText, bool failed);

private:
    std::error_code put(std::string_view bytes);

    std::ostream& m_out;
    Output m_output;
    std::string m_input;
    std::error_code m_readError;
    PageEncoding m_encoding; // how the run reads the page, to write an unchanged one back
    bool m_written = false;
};

} // namespace veilpost::cli
