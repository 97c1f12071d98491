/*
 * Declares one factory for each subcommand; every factory hands its caller sole ownership of a new
 * command, seen only through the Command interface, so callers need no concrete class.
 */
#pragma once

#include "cli/Command.h"

#include <memory>

namespace veilpost::cli {

[[nodiscard]] std::unique_ptr<Command> makeScrambleCommand();
[[nodiscard]] std::unique_ptr<Command> makeDescrambleCommand();
[[nodiscard]] std::unique_ptr<Command> makeCheckCommand();
[[nodiscard]] std::unique_ptr<Command> makeAuditCommand();
[[nodiscard]] std::unique_ptr<Command> makeEncodeCommand();
[[nodiscard]] std::unique_ptr<Command> makeDecodeCommand();
[[nodiscard]] std::unique_ptr<Command> makeListCommand();

} // namespace veilpost::cli
