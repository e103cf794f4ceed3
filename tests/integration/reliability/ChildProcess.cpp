/*
 * Runs a program in a forked child whose stderr comes back through a pipe, with memory and open
 * descriptors looked up under /proc by its pid. ReadLine is the one place that reads the pipe, and
 * Wait drains through it before reaping the child. Once exitCode_ is set the child has been
 * reaped, so Wait and Kill leave the pid alone from then on.
 */
#include "ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args,
                           const std::string& stdoutFile) {
    int pipeFds[2];
    // Close-on-exec drops both pipe ends at execv; the dup2 copies on 1 and 2 lack the flag and
    // stay open.
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> raw;
    for (auto& a : argv)
        raw.push_back(a.data());
    raw.push_back(nullptr);
    pid_ = fork();
    if (pid_ < 0)
        throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        const int out = open(stdoutFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || dup2(out, 1) < 0 || dup2(pipeFds[1], 2) < 0)
            _exit(127);
        execv(program.c_str(), raw.data());
        _exit(127);
    }
    // While the parent held a write end, read would never report end of file.
    close(pipeFds[1]);
    stderr_ = pipeFds[0];
}

ChildProcess::~ChildProcess() {
    Kill();
    if (stderr_ >= 0)
        close(stderr_);
}

std::optional<std::string> ChildProcess::ReadLine() {
    while (true) {
        if (const size_t end = buffer_.find('\n'); end != std::string::npos) {
            std::string line = buffer_.substr(0, end);
            buffer_.erase(0, end + 1);
            return line;
        }
        char chunk[4096];
        const ssize_t n = read(stderr_, chunk, sizeof chunk);
        if (n <= 0) {
            // Text after the last newline still counts as a line: "a\nb" gives "a", then "b", then
            // nullopt.
            if (buffer_.empty())
                return std::nullopt;
            std::string line;
            line.swap(buffer_);
            return line;
        }
        buffer_.append(chunk, static_cast<size_t>(n));
        errors_.append(chunk, static_cast<size_t>(n));
    }
}

int ChildProcess::Wait() {
    if (!exitCode_) {
        // A child blocked on a full pipe could not exit, so stderr is emptied before waitpid.
        while (ReadLine()) {
        }
        int status = 0;
        waitpid(pid_, &status, 0);
        exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return *exitCode_;
}

void ChildProcess::Kill() {
    if (pid_ > 0 && !exitCode_) {
        kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
        exitCode_ = -1;
    }
}

int64_t ChildProcess::residentKiB() const {
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stoll(line.substr(6));
    return -1;
}

int ChildProcess::openFiles() const {
    std::error_code ec;
    int count = 0;
    for (auto it = std::filesystem::directory_iterator("/proc/" + std::to_string(pid_) + "/fd", ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
        ++count;
    return count;
}
