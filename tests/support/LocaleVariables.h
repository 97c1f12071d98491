#pragma once

#include "filelist/LastModifiedText.h"

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace veilpost::testing_support {

// Sets LC_ALL, LC_TIME and LANG (null: unset) of this process for one scope, and puts back
// what stood there.
class LocaleVariables {
public:
    LocaleVariables(const char* all, const char* time, const char* lang) {
        set("LC_ALL", all);
        set("LC_TIME", time);
        set("LANG", lang);
    }
    ~LocaleVariables() {
        for (const auto& [name, value] : m_saved)
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
    }
    LocaleVariables(const LocaleVariables&) = delete;
    LocaleVariables& operator=(const LocaleVariables&) = delete;

private:
    void set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        m_saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

// True when `text` is the "LastModified" text, under `locale`, of a second from `from` to `to`.
[[nodiscard]] inline bool isLastModifiedBetween(std::string_view text, std::string_view locale,
                                                std::time_t from, std::time_t to) {
    for (std::time_t t = from; t <= to; ++t)
        if (text == lastModifiedText(localDateTime(t), locale)) return true;
    return false;
}

} // namespace veilpost::testing_support
