// Loading a page and saving it unchanged gives the same bytes, whatever the bytes are; a page
// that cannot be read without loss is refused with an error and left as it is.
#include "fuzz/FuzzSupport.h"
#include "page/DocumentBuffer.h"
#include "page/PageEncoding.h"
#include "support/ScriptedHost.h"

using namespace veilpost;

namespace {

class CountingReporter : public DocumentReporter {
public:
    void documentError(const DocumentError&) override { ++errors; }
    int errors = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const DecodedPage page = decodePage(bytes);
    const bool readable = page.failure.empty();
    if (readable)
        fuzz::require(encodePage(page.text, page.encoding) == bytes,
                      "decode then encode is identity");

    testing_support::MemoryPageFiles files;
    files.pages["p.html"] = bytes;
    CountingReporter reporter;
    DocumentBuffer buffer(reporter, files);
    const bool loaded = buffer.LoadDocument("p.html");
    fuzz::require(loaded == readable, "a page loads exactly when it reads without loss");
    fuzz::require(loaded == (reporter.errors == 0), "a refused page is reported");
    if (loaded) fuzz::require(buffer.SaveDocument("p.html"), "the page saves");
    fuzz::require(files.pages["p.html"] == bytes, "the page keeps its bytes");
    return 0;
}
