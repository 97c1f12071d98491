#pragma once

#include <ctime>
#include <string>
#include <string_view>

namespace veilpost {

// A date and time as the local clock shows it.
struct LocalDateTime {
    int year = 1970, month = 1, day = 1; // month and day count from 1
    int hour = 0, minute = 0, second = 0;
};

// `time` on this machine's local clock (its time zone and daylight saving time).
[[nodiscard]] LocalDateTime localDateTime(std::time_t time);

// The locale whose date and time formats the user chose, as POSIX orders the variables: the
// first of LC_ALL, LC_TIME and LANG that is set and not empty ("de_DE.UTF-8"), or "".
[[nodiscard]] std::string userTimeLocale();

// The "LastModified" text of a saved file list: the locale's short date with the year in full,
// a blank, and its long time without a time zone. The locale is named as POSIX or BCP 47 names
// it ("de_DE.UTF-8@euro", "de-AT", "de"): German gives "05.03.2024 09:07:41", American English
// "3/5/2024 9:07:41 AM", British English "05/03/2024 09:07:41". A locale whose formats are not
// known, "C", "POSIX" and "" give the date and time of ISO 8601, "2024-03-05 09:07:41".
[[nodiscard]] std::string lastModifiedText(const LocalDateTime& time, std::string_view localeName);

// lastModifiedText of the present moment under userTimeLocale(): what the desktop program and
// the command-line tool write when they save a list.
[[nodiscard]] std::string lastModifiedNow();

} // namespace veilpost
