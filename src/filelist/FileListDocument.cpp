#include "filelist/FileListDocument.h"

#include "Version.h"
#include "codec/Ascii.h"
#include "filelist/XMLConfiguration.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace veilpost {

namespace fs = std::filesystem;

namespace {

fs::path absoluteOrAsGiven(const fs::path& path) {
    std::error_code error;
    fs::path absolute = fs::absolute(path, error);
    return error ? path : absolute;
}

std::size_t skipDigits(std::string_view text, std::size_t pos) {
    while (pos < text.size() && isAsciiDigit(text[pos]))
        ++pos;
    return pos;
}

// The leading number of a text, as far as it reads as one: blanks, an optional sign, digits with
// an optional "." fraction, an optional exponent. 0 when the text starts with no number.
double leadingNumber(std::string_view text) {
    std::size_t pos = text.find_first_not_of(" \t");
    if (pos == std::string_view::npos) return 0.0;
    const bool negative = text[pos] == '-';
    if (text[pos] == '+' || negative) ++pos;
    const std::size_t integerStart = pos;
    const std::size_t integerEnd = skipDigits(text, integerStart);
    std::size_t fractionStart = integerEnd;
    std::size_t fractionEnd = integerEnd;
    if (integerEnd < text.size() && text[integerEnd] == '.') {
        fractionStart = integerEnd + 1;
        fractionEnd = skipDigits(text, fractionStart);
    }
    if (integerEnd == integerStart && fractionEnd == fractionStart) return 0.0;
    std::size_t end = fractionEnd;
    bool exponentNegative = false;
    std::size_t exponentDigits = end;
    if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
        std::size_t digits = end + 1;
        exponentNegative = digits < text.size() && text[digits] == '-';
        if (digits < text.size() && (text[digits] == '+' || exponentNegative)) ++digits;
        if (digits < text.size() && isAsciiDigit(text[digits])) {
            exponentDigits = digits;
            end = skipDigits(text, digits);
        }
    }

    // from_chars ignores the locale's decimal separator, which the GUI's locale may change.
    double value = 0.0;
    const auto result = std::from_chars(text.data() + integerStart, text.data() + end, value);
    if (result.ec == std::errc::result_out_of_range) {
        // Beyond a double either way: huge when the decimal magnitude of the mantissa plus the
        // exponent is positive, next to nothing otherwise.
        const std::string_view integer = text.substr(integerStart, integerEnd - integerStart);
        const std::string_view fraction = text.substr(fractionStart, fractionEnd - fractionStart);
        long long magnitude = 0;
        if (const auto significant = integer.find_first_not_of('0');
            significant != std::string_view::npos)
            magnitude = static_cast<long long>(integer.size() - significant);
        else if (const auto significantFraction = fraction.find_first_not_of('0');
                 significantFraction != std::string_view::npos)
            magnitude = -static_cast<long long>(significantFraction);
        long long exponent = 0;
        for (std::size_t i = exponentDigits; i < end && exponent < 1'000'000'000'000; ++i)
            exponent = exponent * 10 + (text[i] - '0');
        if (exponentNegative) exponent = -exponent;
        value = magnitude + exponent > 0 ? HUGE_VAL : 0.0;
    }
    return negative ? -value : value;
}

} // namespace

std::string fileListVersionText(int major, int minor, int revision) {
    std::string text = "v";
    text.append(std::to_string(major)).append(".");
    text.append(std::to_string(minor)).append(std::to_string(revision));
    return text;
}

std::size_t fileListEntryCount(std::string_view countText, std::size_t itemsPresent) {
    const double count = std::nearbyint(leadingNumber(countText));
    if (!(count > 0.0)) return 0;
    const std::size_t bound = itemsPresent + kFileListMissingEntrySlack;
    // Compared as doubles first: converting a count beyond size_t would be undefined.
    if (count >= static_cast<double>(bound)) return bound;
    return static_cast<std::size_t>(count);
}

void SaveFileListDocument(const fs::path& path, const std::vector<std::string>& entries,
                          std::string_view lastModified, std::string_view cipherKey) {
    XMLConfiguration store(cipherKeyOrBuiltIn(cipherKey));
    store.setEncryption(true);
    // A fresh document rather than loading the old file: the old file stays until the new one
    // is complete, whatever it holds.
    store.NewConfiguration(absoluteOrAsGiven(path));
    store.WriteValue("Warnings", "Attention", kFileListAttention, false);
    store.WriteValue("Copyright", "by", kFileListCopyright, false);
    store.WriteValue("Veilpost", "Version",
                     fileListVersionText(kVersionMajor, kVersionMinor, kVersionRevision), false);
    store.WriteValue("File", "LastModified", lastModified, false);
    store.WriteValue("File", "Count", std::to_string(entries.size()), false);
    for (std::size_t i = 0; i < entries.size(); ++i)
        store.WriteValue("Files", "File" + std::to_string(i + 1), entries[i], false);
    store.SaveConfigurationFile();
}

std::vector<std::string> LoadFileListDocument(const fs::path& path, std::string_view cipherKey) {
    XMLConfiguration store(cipherKeyOrBuiltIn(cipherKey));
    store.setEncryption(true);
    store.LoadConfigurationFile(absoluteOrAsGiven(path), true);
    const std::size_t count =
        fileListEntryCount(store.ReadValue("File", "Count"), store.ItemCount("Files"));
    std::vector<std::string> entries;
    entries.reserve(count);
    for (std::size_t i = 1; i <= count; ++i)
        entries.push_back(store.ReadValue("Files", "File" + std::to_string(i)));
    return entries;
}

} // namespace veilpost
