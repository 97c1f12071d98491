#pragma once

#include "page/PageEncoding.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace veilpost {

// The error number of a page whose bytes cannot be read, or written back, in its encoding
// without loss (the number the program has always given a page it could not read).
inline constexpr int kUnreadablePageError = 62;

// A failure of the document buffer, for the program to show.
struct DocumentError {
    int messageId; // string-table id of the message: 140 "An error occured:" as a rule
    int number;    // the system's error number
    std::string description;
    std::filesystem::path path;
};

// Something the user should hear about a page that was written all the same.
struct DocumentNote {
    std::filesystem::path path;
    std::string text; // "hard link broken: the page's other names keep the old content"
};

// Where the document buffer reports failures; it never throws them at its caller.
class DocumentReporter {
public:
    virtual ~DocumentReporter() = default;
    virtual void documentError(const DocumentError& error) = 0;
    virtual void documentNote(const DocumentNote& note) { (void)note; }
};

// What a page write did besides replacing the page.
struct PageWriteNotes {
    // The page had other hard links: it got a file of its own, the other names keep the old
    // content.
    bool hardLinkBroken = false;
};

// Where pages are read from and written to: the disk, or a stand-in in tests.
class PageFiles {
public:
    virtual ~PageFiles() = default;
    // True when something that can be read as a page stands at `path` (folders do not
    // count), or something that cannot even be looked at, such as a symbolic link loop, whose
    // reading then gives the reason. By default the file system decides.
    [[nodiscard]] virtual bool exists(const std::filesystem::path& path);
    virtual std::error_code read(const std::filesystem::path& path, std::string& bytes) = 0;
    virtual std::error_code write(const std::filesystem::path& path, std::string_view bytes,
                                  PageWriteNotes& notes) = 0;
    // The largest page that read() takes, and so the largest that write() is given: a page
    // written larger could not be read again. kMaxFileBytes unless a stand-in says otherwise.
    [[nodiscard]] virtual std::uint64_t maxPageBytes() const;
    // Why a write of the page at `path` would fail, as far as can be told without writing;
    // no error when it would succeed or cannot be told. By default nothing is checked.
    [[nodiscard]] virtual std::error_code checkWrite(const std::filesystem::path& path) {
        (void)path;
        return {};
    }
    // True when read() gives pages that are text already (UTF-8, decoded by the caller): they
    // are taken as they are, whatever encoding they declare, and written back as text.
    [[nodiscard]] virtual bool holdsDecodedText() const { return false; }
};

// The real file system (DiskPageFiles): writes replace files atomically, and only while the
// file is still the one that was read.
[[nodiscard]] PageFiles& diskPageFiles();

// The one page a run works on: loaded from its file, changed in place, written back.
class DocumentBuffer {
public:
    // Failures are reported in the words of `strings`.
    explicit DocumentBuffer(DocumentReporter& reporter, PageFiles& files = diskPageFiles(),
                            const StringTable& strings = englishStrings())
        : m_reporter(reporter), m_files(files), m_strings(strings) {}

    // Empties the buffer and fills it with the page at `path`, decoded from the encoding
    // browsers read it in. Only a regular file is read, and none beyond kMaxFileBytes. On
    // failure (the file cannot be read, or its bytes cannot be read in that encoding without
    // loss) the buffer stays empty (never the previous page), the failure is reported, and the
    // result is false.
    bool LoadDocument(const std::filesystem::path& path);

    // Writes the buffer to `path` in the encoding it was loaded in, replacing the file
    // atomically (with the disk: only while it is still the file that was loaded, and never a
    // read-only one). Bytes that browsers would read in another encoding, or as another text,
    // are not written, nor more bytes than PageFiles::maxPageBytes (which could not be loaded
    // again). On failure the file keeps its old content, the buffer keeps its text,
    // the failure is reported and the result is false. A broken hard link is reported as a
    // note.
    bool SaveDocument(const std::filesystem::path& path);

    // What SaveDocument would do, without writing: the same checks of the page's bytes and as
    // many of the file's as can be made beforehand (PageFiles::checkWrite). A failure is
    // reported as SaveDocument would report it, and the result is false.
    bool CheckSaveDocument(const std::filesystem::path& path);

    [[nodiscard]] std::string& text() { return m_text; }
    [[nodiscard]] const std::string& text() const { return m_text; }
    [[nodiscard]] const PageEncoding& encoding() const { return m_encoding; }

private:
    void report(const std::filesystem::path& path, const std::error_code& error);
    void reportNotRead(const std::filesystem::path& path, const std::error_code& error);
    void reportUnreadable(const std::filesystem::path& path, const EncodingProblem& problem);
    // The page's bytes as SaveDocument writes them, when they may replace the page; `encoded`
    // holds them unless the buffer is its page. Reports and gives nothing otherwise.
    std::optional<std::string_view> bytesToSave(const std::filesystem::path& path,
                                                std::string& encoded);

    DocumentReporter& m_reporter;
    PageFiles& m_files;
    const StringTable& m_strings;
    std::string m_text;
    PageEncoding m_encoding;
};

} // namespace veilpost
