/*
 * Runs a function in a forked copy of the test process and sends the text it returns back through
 * a pipe. The child applies the limits before the work starts. What the work changes in memory
 * stays in the child.
 */
#include "support/ChildWork.h"

#include "support/Sanitizers.h"

#include <cerrno>
#include <csignal>
#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace veilpost::testing_support {

bool runningAsRoot() {
    return ::geteuid() == 0;
}

ChildResult runInChild(const std::function<std::string()>& work, const ChildLimits& limits) {
    int channel[2];
    if (::pipe(channel) != 0) return {};
    const pid_t pid = ::fork();
    if (pid < 0) return {};
    if (pid == 0) {
        ::close(channel[0]);
        ::alarm(limits.timeoutSeconds);
        // The user id goes last: once root is given up, the groups can no longer be changed.
        if (limits.asNobody &&
            (::setgroups(0, nullptr) != 0 || ::setgid(kNobodyId) != 0 || ::setuid(kNobodyId) != 0))
            ::_exit(125);
        if (limits.addressSpace != 0 && !kAddressSanitizer) {
            const rlimit limit{limits.addressSpace, limits.addressSpace};
            if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(125);
        }
        const std::string output = work();
        std::size_t done = 0;
        while (done < output.size()) {
            const ssize_t n = ::write(channel[1], output.data() + done, output.size() - done);
            if (n <= 0) ::_exit(124);
            done += static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(channel[1]);
    ChildResult result;
    char buffer[4096];
    // Read to the end before waiting: a child with more output than the pipe holds would otherwise
    // block, and waitpid with it.
    for (;;) {
        const ssize_t n = ::read(channel[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        result.output.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(channel[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Exit codes 124 and 125 and death by a signal all count as unfinished.
    result.finished = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return result;
}

} // namespace veilpost::testing_support
