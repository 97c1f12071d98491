#pragma once

#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/types.h>

namespace veilpost::testing_support {

// How a piece of test work runs in a child process of its own.
struct ChildLimits {
    bool asNobody = false;        // drop to uid and gid 65534 first (needs root)
    rlim_t addressSpace = 0;      // RLIMIT_AS in bytes; 0 keeps the test's own. Ignored under
                                  // AddressSanitizer, whose shadow memory needs terabytes of it
    unsigned timeoutSeconds = 30; // the child is killed after this long
};

// What became of the child.
struct ChildResult {
    bool finished = false; // false when it crashed, was killed or ran out of time
    std::string output;    // what `work` returned
};

// Runs `work` in a forked child with the given limits and hands back the text it returns. For
// what a test must not risk in its own process: another user's rights, a bounded address
// space, a call that might never return.
ChildResult runInChild(const std::function<std::string()>& work, const ChildLimits& limits = {});

// True when the tests run as root, so that other users' rights can be tried.
[[nodiscard]] bool runningAsRoot();

// The uid and gid that ChildLimits::asNobody drops to.
inline constexpr uid_t kNobodyId = 65534;

} // namespace veilpost::testing_support
