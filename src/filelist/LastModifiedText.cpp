/*
 * Turns a point in time into a date and time text in the manner of a locale. The locale name,
 * given by the caller or taken from the environment, is cut down to a language and a territory,
 * which pick a row from a fixed table of patterns; ISO 8601 patterns serve when no row fits. One
 * formatter then expands the date pattern and the time pattern. Nothing is kept between calls.
 */
#include "filelist/LastModifiedText.h"

#include <array>
#include <cstdlib>

namespace veilpost {

namespace {

// A locale's short date, with the year in full, and its long time without a time zone, as
// patterns: d, dd, M, MM, yyyy, H, HH, h, hh, mm, ss and AP (AM or PM); other characters stand
// as they are. After the common locale data (CLDR), as desktop programs show them.
struct DateTimeFormat {
    std::string_view locale; // language, or language_TERRITORY
    std::string_view date, time;
};

// A territory needs its own row only where its formats differ from those of the language alone:
// de_AT has none and takes "de". Patterns have no quoting, so a literal letter that is also a
// pattern letter would be replaced.
constexpr std::array kFormats = {
    DateTimeFormat{"cs", "dd.MM.yyyy", "H:mm:ss"},
    DateTimeFormat{"da", "dd.MM.yyyy", "HH.mm.ss"},
    DateTimeFormat{"de", "dd.MM.yyyy", "HH:mm:ss"},
    DateTimeFormat{"en", "M/d/yyyy", "h:mm:ss AP"},
    DateTimeFormat{"en_AU", "d/M/yyyy", "h:mm:ss AP"},
    DateTimeFormat{"en_CA", "yyyy-MM-dd", "h:mm:ss AP"},
    DateTimeFormat{"en_GB", "dd/MM/yyyy", "HH:mm:ss"},
    DateTimeFormat{"en_IE", "dd/MM/yyyy", "HH:mm:ss"},
    DateTimeFormat{"en_IN", "dd/MM/yyyy", "h:mm:ss AP"},
    DateTimeFormat{"en_NZ", "d/MM/yyyy", "h:mm:ss AP"},
    DateTimeFormat{"en_ZA", "yyyy/MM/dd", "HH:mm:ss"},
    DateTimeFormat{"es", "d/M/yyyy", "H:mm:ss"},
    DateTimeFormat{"fi", "d.M.yyyy", "H.mm.ss"},
    DateTimeFormat{"fr", "dd/MM/yyyy", "HH:mm:ss"},
    DateTimeFormat{"fr_CA", "yyyy-MM-dd", "HH:mm:ss"},
    DateTimeFormat{"fr_CH", "dd.MM.yyyy", "HH:mm:ss"},
    DateTimeFormat{"hu", "yyyy. MM. dd.", "H:mm:ss"},
    DateTimeFormat{"it", "dd/MM/yyyy", "HH:mm:ss"},
    DateTimeFormat{"it_CH", "dd.MM.yyyy", "HH:mm:ss"},
    DateTimeFormat{"ja", "yyyy/MM/dd", "H:mm:ss"},
    DateTimeFormat{"ko", "yyyy. M. d.", "HH:mm:ss"},
    DateTimeFormat{"nb", "dd.MM.yyyy", "HH:mm:ss"},
    DateTimeFormat{"nl", "dd-MM-yyyy", "HH:mm:ss"},
    DateTimeFormat{"nl_BE", "d/MM/yyyy", "HH:mm:ss"},
    DateTimeFormat{"nn", "dd.MM.yyyy", "HH:mm:ss"},
    DateTimeFormat{"no", "dd.MM.yyyy", "HH:mm:ss"},
    DateTimeFormat{"pl", "dd.MM.yyyy", "HH:mm:ss"},
    DateTimeFormat{"pt", "dd/MM/yyyy", "HH:mm:ss"},
    DateTimeFormat{"ru", "dd.MM.yyyy", "HH:mm:ss"},
    DateTimeFormat{"sv", "yyyy-MM-dd", "HH:mm:ss"},
    DateTimeFormat{"tr", "dd.MM.yyyy", "HH:mm:ss"},
    DateTimeFormat{"uk", "dd.MM.yyyy", "HH:mm:ss"},
    DateTimeFormat{"zh", "yyyy/M/d", "HH:mm:ss"},
};

constexpr DateTimeFormat kIso8601{"", "yyyy-MM-dd", "HH:mm:ss"};

// Compares exactly, so the name must already have the table's form, small language and capital
// territory; null when no row has it.
const DateTimeFormat* formatOf(std::string_view locale) {
    for (const DateTimeFormat& format : kFormats)
        if (format.locale == locale) return &format;
    return nullptr;
}

char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

char upperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// "de_DE.UTF-8@euro", "de-DE", "zh-Hans-CN": the language in small letters and the territory in
// capitals ("de", "DE"); a script between them is skipped.
void splitLocale(std::string_view name, std::string& language, std::string& territory) {
    name = name.substr(0, name.find_first_of(".@"));
    std::size_t part = 0;
    while (!name.empty()) {
        const std::size_t end = name.find_first_of("_-");
        const std::string_view piece = name.substr(0, end);
        if (part == 0) {
            for (char c : piece)
                language += lowerAscii(c);
        } else if (piece.size() == 2 || piece.size() == 3) {
            // Three characters admit number codes: "es-419" gives "419". A script such as "Hans"
            // has four and is passed over.
            for (char c : piece)
                territory += upperAscii(c);
            break;
        }
        ++part;
        // At npos, end + 1 wraps to 0 and nothing would be removed, so "de" would be read again as
        // its own territory.
        if (end == std::string_view::npos) break;
        name.remove_prefix(end + 1);
    }
}

// Pads with leading zeros but never shortens: 9 with two digits gives "09", 12 with one digit
// gives "12".
void appendNumber(std::string& out, int value, std::size_t digits) {
    std::string number = std::to_string(value);
    if (number.size() < digits) out.append(digits - number.size(), '0');
    out += number;
}

// Takes the pattern one run of equal characters at a time. The run's length is the least number of
// digits, except for the year, which takes four: "d.MM" on 5 March gives "5.03".
void appendFormatted(std::string& out, std::string_view pattern, const LocalDateTime& time) {
    for (std::size_t i = 0; i < pattern.size();) {
        std::size_t run = 1;
        while (i + run < pattern.size() && pattern[i + run] == pattern[i])
            ++run;
        switch (pattern[i]) {
        case 'y':
            appendNumber(out, time.year, 4);
            break;
        case 'M':
            appendNumber(out, time.month, run);
            break;
        case 'd':
            appendNumber(out, time.day, run);
            break;
        case 'H':
            appendNumber(out, time.hour, run);
            break;
        case 'h':
            // Hours 0 and 12 both show as 12, and 13 shows as 1.
            appendNumber(out, time.hour % 12 == 0 ? 12 : time.hour % 12, run);
            break;
        case 'm':
            appendNumber(out, time.minute, run);
            break;
        case 's':
            appendNumber(out, time.second, run);
            break;
        case 'A':
            if (pattern.substr(i, 2) == "AP") {
                out += time.hour < 12 ? "AM" : "PM";
                // The run counted only the A; taking two also skips the P, which would otherwise
                // be copied as text.
                run = 2;
                break;
            }
            [[fallthrough]];
        default:
            out.append(pattern.substr(i, run));
            break;
        }
        i += run;
    }
}

} // namespace

LocalDateTime localDateTime(std::time_t time) {
    std::tm local{};
    localtime_r(&time, &local);
    // tm counts years from 1900 and months from 0: 124 and 2 mean March 2024.
    return {.year = local.tm_year + 1900,
            .month = local.tm_mon + 1,
            .day = local.tm_mday,
            .hour = local.tm_hour,
            .minute = local.tm_min,
            .second = local.tm_sec};
}

std::string userTimeLocale() {
    for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"})
        if (const char* value = std::getenv(variable); value && *value) return value;
    return {};
}

std::string lastModifiedText(const LocalDateTime& time, std::string_view localeName) {
    std::string language, territory;
    splitLocale(localeName, language, territory);
    // The more specific row wins: "en-gb" finds "en_GB", while "en_US" falls back to "en". Without
    // a territory the name ends in "_" and matches no row, so the language alone decides.
    const DateTimeFormat* format = formatOf(language + "_" + territory);
    if (!format) format = formatOf(language);
    if (!format) format = &kIso8601;
    std::string text;
    appendFormatted(text, format->date, time);
    text += ' ';
    appendFormatted(text, format->time, time);
    return text;
}

// The clock is read once, so date and time belong to the same moment even around midnight.
std::string lastModifiedNow() {
    return lastModifiedText(localDateTime(std::time(nullptr)), userTimeLocale());
}

} // namespace veilpost
