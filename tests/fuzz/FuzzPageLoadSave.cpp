// Loading a page and saving it unchanged gives the same bytes, whatever the bytes are.
#include "fuzz/FuzzSupport.h"
#include "page/DocumentBuffer.h"
#include "page/PageEncoding.h"
#include "support/ScriptedHost.h"

using namespace veilpost;

namespace {

class NoReports : public DocumentReporter {
public:
    void documentError(const DocumentError&) override { fuzz::require(false, "no error"); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const DecodedPage page = decodePage(bytes);
    fuzz::require(encodePage(page.text, page.encoding) == bytes, "decode then encode is identity");

    testing_support::MemoryPageFiles files;
    files.pages["p.html"] = bytes;
    NoReports reporter;
    DocumentBuffer buffer(reporter, files);
    fuzz::require(buffer.LoadDocument("p.html"), "the page loads");
    fuzz::require(buffer.SaveDocument("p.html"), "the page saves");
    fuzz::require(files.pages["p.html"] == bytes, "load then save gives the same bytes");
    return 0;
}
