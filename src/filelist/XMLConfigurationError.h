#pragma once

#include <stdexcept>
#include <string>

namespace veilpost {

// Numbers of the errors an XMLConfiguration raises, one per public operation.
inline constexpr int kXMLConfigurationOpenError = 3010;
inline constexpr int kXMLConfigurationReadError = 3020;
inline constexpr int kXMLConfigurationWriteError = 3030;
inline constexpr int kXMLConfigurationSaveError = 3040;

// A failed XMLConfiguration operation: its number, the source "XMLReadConfiguration" and a
// description that starts with the operation's message and carries the details of the failure
// behind it (see XMLConfiguration). what() gives the description.
class XMLConfigurationError : public std::runtime_error {
public:
    XMLConfigurationError(int number, std::string description);

    [[nodiscard]] int number() const noexcept { return m_number; }
    [[nodiscard]] const std::string& source() const noexcept { return m_source; }
    [[nodiscard]] const std::string& description() const noexcept { return m_description; }

private:
    int m_number;
    std::string m_source;
    std::string m_description;
};

} // namespace veilpost
