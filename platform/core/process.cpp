// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/process.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

bool executableFile(const std::string& path)
{
    // A directory can pass the X_OK test too, so the path must also be a regular file; stat
    // follows symbolic links.
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// Reads the errno the grandchild sends when its exec fails; 0 when the pipe closed empty.
int readExecError(int fd)
{
    // The read blocks until the error arrives or the last write end closes. A successful exec
    // closes that end and gives 0 bytes.
    int code = 0;
    ssize_t n;
    do {
        n = read(fd, &code, sizeof code);
    } while (n < 0 && errno == EINTR);
    return n == ssize_t(sizeof code) ? code : 0;
}

}  // namespace

std::string findProgram(const std::string& name)
{
    if (name.empty()) return "";
    if (name.find('/') != std::string::npos) return executableFile(name) ? name : "";
    const char* path = getenv("PATH");
    std::string dirs = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    // The <= lets a trailing colon count as an empty entry, which stands for the current
    // directory: for "/a:" start becomes 3, equal to the size, and "./name" is tried last.
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string dir = dirs.substr(start, end - start);
        std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + name;
        if (executableFile(candidate)) return candidate;
        start = end + 1;
    }
    return "";
}

bool startDetached(const std::vector<std::string>& argv, std::string& error)
{
    if (argv.empty() || argv[0].empty()) {
        error = "no program named";
        return false;
    }
    std::string program = findProgram(argv[0]);
    if (program.empty()) {
        error = "program \"" + argv[0] + "\" not found";
        return false;
    }
    // everything the children touch is made here: after fork only async-signal-safe calls
    std::vector<char*> args;
    // The pointers go into the caller's strings, so argv must not change before the fork. The
    // program sees argv[0] as given, not the path found.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    int report[2];
    // O_CLOEXEC makes a successful exec close the write end, which is how the parent learns of it.
    if (pipe2(report, O_CLOEXEC) != 0) {
        error = std::string("pipe: ") + strerror(errno);
        return false;
    }
    pid_t child = fork();
    if (child < 0) {
        error = std::string("fork: ") + strerror(errno);
        close(report[0]);
        close(report[1]);
        return false;
    }
    if (child == 0) {
        // the middle process ends at once, so the program is adopted and never a zombie of ours
        setsid();
        pid_t grandchild = fork();
        // _exit skips exit handlers and stdio buffers, which are copies of the parent's. Status 1
        // tells the parent that the second fork failed.
        if (grandchild != 0) _exit(grandchild < 0 ? 1 : 0);
        int null = open("/dev/null", O_RDWR);
        if (null >= 0) {
            dup2(null, 0);
            // Standard output and error stay those of the caller, so the extra descriptor is
            // closed only above 2.
            if (null > 2) close(null);
        }
        // no descriptor of ours reaches the program but the report pipe, which exec closes
        if (report[1] > 3) close_range(3, unsigned(report[1]) - 1, 0);
        // With the report pipe at 5, the line above closes 3 and 4 and this one everything from 6
        // up.
        close_range(unsigned(report[1]) + 1, ~0u, 0);
        execv(program.c_str(), args.data());
        // execv returns only on failure; errno is saved before write can change it.
        int code = errno;
        ssize_t ignored = write(report[1], &code, sizeof code);
        (void)ignored;
        _exit(127);
    }
    // The parent's own write end must go first, or readExecError would never see the pipe close.
    close(report[1]);
    int status = 0;
    // Reaps the middle process, which exits at once; a signal merely restarts the wait.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int code = readExecError(report[0]);
    close(report[0]);
    if (code != 0) {
        error = "cannot start \"" + program + "\": " + strerror(code);
        return false;
    }
    // Reached with an empty pipe, so the status alone tells a failed second fork from a started
    // program.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error = "cannot start \"" + program + "\": fork failed";
        return false;
    }
    return true;
}
