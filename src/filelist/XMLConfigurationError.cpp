/*
 * Builds the exception; the base class copies the description before the member takes it by move.
 */
#include "filelist/XMLConfigurationError.h"

#include <utility>

namespace veilpost {

XMLConfigurationError::XMLConfigurationError(int number, std::string description)
    : std::runtime_error(description), m_number(number), m_source("XMLReadConfiguration"),
      m_description(std::move(description)) {
}

} // namespace veilpost
