/*
 * Checks how a moment is written as date and time in the manner of a locale, how that locale is
 * chosen from the environment, and how a time_t becomes the local clock time that gets formatted.
 * The formatting tests pass the locale as text, so they do not depend on the settings of the
 * machine.
 */
#include "filelist/LastModifiedText.h"

#include "support/LocaleVariables.h"
#include "support/NamedCase.h"

#include <gtest/gtest.h>
#include <ostream>

namespace veilpost {
namespace {

// The values are year, month, day, hour, minute and second, with months counted from 1.
constexpr LocalDateTime kMorning{2024, 3, 5, 9, 7, 41};
constexpr LocalDateTime kEvening{2024, 12, 31, 21, 5, 9};
constexpr LocalDateTime kNoon{2024, 3, 5, 12, 0, 0};
// Half past midnight: on a 12-hour clock hour 0 must be written as 12, giving "12:30:00 AM".
constexpr LocalDateTime kMidnight{2024, 3, 5, 0, 30, 0};

struct TextCase : testing_support::NamedCase<TextCase> {
    std::string locale;
    LocalDateTime time;
    std::string expected;
};

class LastModifiedTextTest : public testing::TestWithParam<TextCase> {};

TEST_P(LastModifiedTextTest, IsTheShortDateWithTheYearInFullAndTheLongTime) {
    EXPECT_EQ(lastModifiedText(GetParam().time, GetParam().locale), GetParam().expected);
}

// The locale may use an underscore or a hyphen and carry a character set, modifier or script. An
// unknown territory falls back to its language, so de_XX gives the German form. An unknown
// language, "C", "POSIX" and an empty name give year-month-day with a 24-hour clock. The year is
// filled up to four digits, so 999 is written 0999.
INSTANTIATE_TEST_SUITE_P(
    Locales, LastModifiedTextTest,
    testing::Values(
        TextCase{"German", "de_DE.UTF-8", kMorning, "05.03.2024 09:07:41"},
        TextCase{"GermanOfAustriaInBcp47", "de-AT", kMorning, "05.03.2024 09:07:41"},
        TextCase{"GermanWithModifier", "de_DE@euro", kMorning, "05.03.2024 09:07:41"},
        TextCase{"GermanEvening", "de_CH.UTF-8", kEvening, "31.12.2024 21:05:09"},
        TextCase{"AmericanMorning", "en_US.UTF-8", kMorning, "3/5/2024 9:07:41 AM"},
        TextCase{"AmericanEvening", "en_US.UTF-8", kEvening, "12/31/2024 9:05:09 PM"},
        TextCase{"AmericanNoon", "en_US", kNoon, "3/5/2024 12:00:00 PM"},
        TextCase{"AmericanMidnight", "en_US", kMidnight, "3/5/2024 12:30:00 AM"},
        TextCase{"EnglishWithoutTerritory", "en", kMorning, "3/5/2024 9:07:41 AM"},
        TextCase{"British", "en_GB.UTF-8", kMorning, "05/03/2024 09:07:41"},
        TextCase{"French", "fr_FR.UTF-8", kMorning, "05/03/2024 09:07:41"},
        TextCase{"CanadianFrench", "fr_CA.UTF-8", kEvening, "2024-12-31 21:05:09"},
        TextCase{"Spanish", "es_ES.UTF-8", kMorning, "5/3/2024 9:07:41"},
        TextCase{"Dutch", "nl_NL.UTF-8", kMorning, "05-03-2024 09:07:41"},
        TextCase{"Swedish", "sv_SE.UTF-8", kMorning, "2024-03-05 09:07:41"},
        TextCase{"Finnish", "fi_FI.UTF-8", kMorning, "5.3.2024 9.07.41"},
        TextCase{"Japanese", "ja_JP.UTF-8", kMorning, "2024/03/05 9:07:41"},
        TextCase{"ChineseWithScript", "zh-Hans-CN", kMorning, "2024/3/5 09:07:41"},
        TextCase{"UnknownTerritoryTakesTheLanguage", "de_XX", kMorning, "05.03.2024 09:07:41"},
        TextCase{"UnknownLanguage", "xx_YY.UTF-8", kMorning, "2024-03-05 09:07:41"},
        TextCase{"CLocale", "C.UTF-8", kMorning, "2024-03-05 09:07:41"},
        TextCase{"Posix", "POSIX", kMorning, "2024-03-05 09:07:41"},
        TextCase{"NoLocale", "", kEvening, "2024-12-31 21:05:09"},
        TextCase{"EarlyYearInFull", "de_DE", {999, 1, 2, 3, 4, 5}, "02.01.0999 03:04:05"}),
    testing_support::caseName);

using testing_support::LocaleVariables;

TEST(UserTimeLocale, TakesLcAllThenLcTimeThenLang) {
    {
        const LocaleVariables variables("de_DE.UTF-8", "en_US.UTF-8", "fr_FR.UTF-8");
        EXPECT_EQ(userTimeLocale(), "de_DE.UTF-8");
    }
    {
        // An empty variable counts like an unset one, so the search moves on to the next.
        const LocaleVariables variables("", "en_GB.UTF-8", "fr_FR.UTF-8");
        EXPECT_EQ(userTimeLocale(), "en_GB.UTF-8");
    }
    {
        const LocaleVariables variables(nullptr, nullptr, "fr_FR.UTF-8");
        EXPECT_EQ(userTimeLocale(), "fr_FR.UTF-8");
    }
    {
        // With none of the three set the result is empty, for which lastModifiedText uses its
        // year-month-day form.
        const LocaleVariables variables(nullptr, nullptr, nullptr);
        EXPECT_EQ(userTimeLocale(), "");
    }
}

TEST(LocalDateTime, IsTheLocalClock) {
    std::tm moment{};
    // std::tm counts years from 1900 and months from 0, so 2 is March.
    moment.tm_year = 2024 - 1900;
    moment.tm_mon = 2;
    moment.tm_mday = 5;
    moment.tm_hour = 9;
    moment.tm_min = 7;
    moment.tm_sec = 41;
    // A negative value makes mktime work out itself whether daylight saving time applies.
    moment.tm_isdst = -1;
    // mktime reads the fields as local time and localDateTime turns the result back into local
    // time, so the test holds in whatever time zone it runs.
    const LocalDateTime local = localDateTime(std::mktime(&moment));
    EXPECT_EQ(lastModifiedText(local, "de_DE"), "05.03.2024 09:07:41");
}

} // namespace
} // namespace veilpost
