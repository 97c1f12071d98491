// The program's own converters of the East Asian encodings against glibc's iconv, which they
// stand in for in the WebAssembly builds: any bytes read, and any text written as a charset
// writes it (a character without bytes as a reference), give the same result, stopping at the
// same places.
#include "codec/Iconv.h"
#include "codec/TableConversion.h"
#include "codec/Utf8.h"
#include "fuzz/FuzzSupport.h"
#include "support/WrittenWithReferences.h"

#include <string>

using namespace veilpost;

namespace {

const char* const kSystemNames[] = {"GB18030",     "BIG5-HKSCS", "EUC-JP-MS",
                                    "ISO-2022-JP", "CP932",      "CP949"};

// All of `in` read, or as far as the conversion goes, and where it stopped.
std::string readAll(ByteConversion& conversion, std::string_view in) {
    std::string out;
    const bool complete = conversion.convert(in, out);
    out += complete ? "|complete" : "|stopped, left " + std::to_string(in.size());
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput input(data, size);
    const std::uint8_t options = input.takeByte();
    const char* systemName = kSystemNames[(options & 0x7F) % std::size(kSystemNames)];
    if (options & 0x80) {
        TableConversion own(systemName, "UTF-8");
        IconvConversion glibc(systemName, "UTF-8");
        fuzz::require(testing_support::writtenWithReferences(own, input.rest(), "|") ==
                          testing_support::writtenWithReferences(glibc, input.rest(), "|"),
                      "the own converter writes as glibc's");
    } else {
        TableConversion own("UTF-8", systemName);
        IconvConversion glibc("UTF-8", systemName);
        fuzz::require(readAll(own, input.rest()) == readAll(glibc, input.rest()),
                      "the own converter reads as glibc's");
    }
    return 0;
}
