#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace veilpost::testing_support {

struct ProcessResult {
    int exitCode = -1; // -1 when the process did not exit normally
    std::string out;
    std::string err;
    long peakKilobytes = 0; // the most memory it held at once (resident set)
};

// A program started with pipes on its standard streams.
class ChildProcess {
public:
    // Starts `program` with `args`; `input` is written to its standard input while finish()
    // collects the outputs, and the input is then closed. Extra environment entries ("NAME=value") are added to the test's own.
    ChildProcess(const std::string& program, const std::vector<std::string>& args,
                 const std::string& input = {}, const std::vector<std::string>& environment = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    [[nodiscard]] pid_t pid() const { return m_pid; }
    // Collects both outputs until the program ends, and its exit code.
    ProcessResult finish();

private:
    void closeInput();

    pid_t m_pid = -1;
    int m_in = -1;
    std::string m_input;
    int m_out = -1;
    int m_err = -1;
    bool m_finished = false;
};

// Runs a program to its end.
ProcessResult runProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::string& input = {},
                         const std::vector<std::string>& environment = {});

} // namespace veilpost::testing_support
