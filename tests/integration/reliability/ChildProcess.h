#pragma once
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

/// The houseshatter executable running beside the test, its stderr read line by line.
class ChildProcess {
public:
    /// Starts `program` with `args`; stdout goes to `stdoutFile`.
    ChildProcess(const std::string& program, const std::vector<std::string>& args,
                 const std::string& stdoutFile = "/dev/null");
    /// Kills the child if it still runs.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    /// The next line the child writes to stderr (without its newline); none once it closed it.
    std::optional<std::string> ReadLine();
    /// Waits for the child to end; its exit code, or -1 when a signal ended it.
    int Wait();
    void Kill();

    /// Resident memory of the running child in KiB.
    int64_t residentKiB() const;
    /// File descriptors the running child holds open.
    int openFiles() const;
    pid_t pid() const { return pid_; }
    /// Everything read from stderr so far.
    const std::string& errors() const { return errors_; }

private:
    pid_t pid_ = -1;
    int stderr_ = -1;
    std::string buffer_;
    std::string errors_;
    std::optional<int> exitCode_;
};
