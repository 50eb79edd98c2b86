/*
 * Runs test code in a forked child and passes the text it returns back through a pipe; the parent
 * reads to end of file, reaps the child and turns a signal or non-zero exit into a "died:" text.
 */
#include "support/child_process.h"

#include <csignal>
#include <cstring>
#include <exception>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace korvallo::testing {

std::string inChild(const std::function<std::string()>& body) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return "died: no pipe";
    const pid_t pid = ::fork();
    if (pid < 0) return "died: no fork";
    if (pid == 0) {
        ::close(pipeEnds[0]);
        std::string result;
        try {
            result = body();
        } catch (const std::exception& e) {
            result = std::string("exception: ") + e.what();
        }
        const char* p = result.data();
        std::size_t n = result.size();
        // write may take only part of the text, so the loop resumes after the bytes written.
        while (n > 0) {
            const ssize_t w = ::write(pipeEnds[1], p, n);
            if (w <= 0) break;
            p += w;
            n -= static_cast<std::size_t>(w);
        }
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    std::string result;
    char buf[4096];
    ssize_t r;
    // End of file comes only once every write end is closed, which is why the parent closes its
    // own first.
    while ((r = ::read(pipeEnds[0], buf, sizeof buf)) != 0) {
        if (r < 0) {
            if (errno == EINTR) continue;
            break;
        }
        result.append(buf, static_cast<std::size_t>(r));
    }
    ::close(pipeEnds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFSIGNALED(status)) return "died: signal " + std::to_string(WTERMSIG(status));
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "died: exit status " + std::to_string(WEXITSTATUS(status));
    return result;
}

bool runningAsRoot() {
    return ::geteuid() == 0;
}

bool becomeOrdinaryUser() {
    if (!runningAsRoot()) return true;
    // Supplementary groups and gid go before uid, since after setuid the process may no longer
    // change them.
    return ::setgroups(0, nullptr) == 0 && ::setgid(ordinaryId) == 0 && ::setuid(ordinaryId) == 0;
}

} // namespace korvallo::testing
