/*
 * Runs a program with its three standard streams on pipes and collects its output, exit code and
 * peak memory. The constructor forks and executes the program but writes no input yet; finish()
 * then feeds the input and drains both outputs in one poll loop before it reaps the process. Call
 * finish() once at most: it closes the output pipes without resetting their members. The
 * destructor calls it if nobody has.
 */
#include "support/ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace veilpost::testing_support {

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args,
                           const std::string& input, const std::vector<std::string>& environment) {
    int in[2], out[2], err[2];
    if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) throw std::runtime_error("pipe");
    m_pid = fork();
    if (m_pid < 0) throw std::runtime_error("fork");
    if (m_pid == 0) {
        dup2(in[0], STDIN_FILENO);
        dup2(out[1], STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        // The program must not keep the write end of its own input pipe, or it would never see the
        // end of its input.
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]})
            close(fd);
        for (const std::string& entry : environment)
            putenv(const_cast<char*>(entry.c_str()));
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execve(program.c_str(), argv.data(), environ);
        // Reached only when execve fails. _exit skips the exit handlers and stream buffers copied
        // from the test process.
        _exit(127);
    }
    // While the parent held a write end of an output pipe, read() would never report its end and
    // finish() would not return.
    close(in[0]);
    close(out[1]);
    close(err[1]);
    // A program that does not read its input must not block the test, and one that answers
    // while it reads must not wait on a full output pipe: the input is written in finish(),
    // alongside the reading.
    signal(SIGPIPE, SIG_IGN);
    fcntl(in[1], F_SETFL, fcntl(in[1], F_GETFL) | O_NONBLOCK);
    m_in = in[1];
    m_input = input;
    // With nothing to send, the program sees the end of its input at once, even before finish() is
    // called.
    if (m_input.empty()) closeInput();
    m_out = out[0];
    m_err = err[0];
}

ChildProcess::~ChildProcess() {
    if (!m_finished) finish();
}

ProcessResult ChildProcess::finish() {
    ProcessResult result;
    pollfd fds[3] = {{m_out, POLLIN, 0}, {m_err, POLLIN, 0}, {m_in, POLLOUT, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    std::size_t written = 0;
    int open = 2;
    while (open > 0) {
        // closeInput() sets m_in to -1, and poll ignores negative descriptors.
        fds[2].fd = m_in;
        if (poll(fds, 3, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (m_in >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
            const ssize_t n = write(m_in, m_input.data() + written, m_input.size() - written);
            if (n > 0) written += static_cast<std::size_t>(n);
            // A full pipe (EAGAIN) waits for the next round. Another error, such as EPIPE from a
            // program that stopped reading, drops the rest of the input while the outputs are
            // still collected.
            if ((n < 0 && errno != EAGAIN && errno != EINTR) || written == m_input.size())
                closeInput();
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buffer[65536];
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(n));
            } else {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    closeInput();
    int status = 0;
    struct rusage usage {};
    // wait4 also reports the resource usage of this one child.
    while (wait4(m_pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    result.peakKilobytes = usage.ru_maxrss;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    m_finished = true;
    return result;
}

void ChildProcess::closeInput() {
    if (m_in >= 0) close(m_in);
    m_in = -1;
}

ProcessResult runProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::string& input, const std::vector<std::string>& environment) {
    ChildProcess child(program, args, input, environment);
    return child.finish();
}

} // namespace veilpost::testing_support
