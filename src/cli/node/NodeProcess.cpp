// getpid() and kill() of the program on node: Emscripten's C library answers every getpid()
// with 42 and has no kill(), so that every run on node would name its temporary files as one
// process that seems always alive, and none would ever tell another run's leftovers from its
// own. Here they are node's process id and node's process.kill() (node/NodeSystem.js).
#include <cerrno>
#include <csignal>
#include <unistd.h>

extern "C" {

int veilpost_process_id(void);
int veilpost_signal_process(int pid, int signal);

pid_t getpid(void) {
    return veilpost_process_id();
}

int kill(pid_t pid, int signal) {
    const int error = veilpost_signal_process(pid, signal);
    if (error == 0) return 0;
    errno = error;
    return -1;
}

} // extern "C"
