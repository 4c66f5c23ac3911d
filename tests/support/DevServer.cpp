/*
 * Runs the server binary as a child process for one test and gives access to its ports, log and
 * switches. The constructor makes a temporary folder, starts the child with pipes on its standard
 * input and output, and waits for one line that names both ports. After that, requests go over
 * HTTP, the log is read from a file in that folder, and switches are posted to the control route.
 * stop() undoes all of it, both from the destructor and when starting fails partway.
 */
#include "DevServer.h"

#include <httplib.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace testsupport {
namespace {

using Clock = std::chrono::steady_clock;

std::runtime_error failure(const std::string& what) { return std::runtime_error("DevServer: " + what); }

// The first line of the server's output, within the time limit.
std::string readFirstLine(int fd, std::chrono::milliseconds limit) {
    // Reads one byte at a time, so nothing after the newline is taken from the pipe. The deadline
    // covers the whole line, so a server that prints slowly cannot extend it.
    std::string line;
    const auto deadline = Clock::now() + limit;
    while (true) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) throw failure("the server printed no ports within " + std::to_string(limit.count()) + " ms");
        pollfd p{fd, POLLIN, 0};
        int ready = poll(&p, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) continue;
        // A poll that timed out comes back here too, and the check at the top of the loop then
        // throws.
        if (ready <= 0) continue;
        char c = 0;
        ssize_t got = read(fd, &c, 1);
        if (got < 0 && errno == EINTR) continue;
        // A read of zero bytes means that no process holds the write end any longer, so the server
        // has exited or closed its output.
        if (got <= 0) throw failure("the server ended before printing its ports (see its message above)");
        if (c == '\n') return line;
        line += c;
    }
}

} // namespace

std::filesystem::path DevServer::builtBinary() { return PUPPY_DEVSERVER_BINARY; }
std::filesystem::path DevServer::caFile() { return std::filesystem::path(PUPPY_DEVCERT_DIR) / "ca.pem"; }

DevServer::DevServer(std::vector<std::string> extraArgs, const std::filesystem::path& exe) {
    if (access(exe.c_str(), X_OK) != 0)
        throw failure("no server binary at " + exe.string() + " (build the target puppysalon-devserver)");
    const auto certDir = std::filesystem::path(PUPPY_DEVCERT_DIR);
    if (!std::filesystem::exists(certDir / "server.pem"))
        throw failure("no certificate in " + certDir.string() + " (build the target devcert)");

    std::string pattern = (std::filesystem::temp_directory_path() / "devserver-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so the string holds the real folder name
    // afterwards.
    if (!mkdtemp(pattern.data())) throw failure("cannot make a temporary folder");
    workDir_ = pattern;
    logFile_ = workDir_ / "requests.log";

    // Port 0 asks the system for a free port, so that servers can run side by side; the real
    // numbers come from the first output line.
    std::vector<std::string> args = {exe.string(), "--api-port", "0", "--http-port", "0",
                                     "--cert", (certDir / "server.pem").string(),
                                     "--key", (certDir / "server.key").string(),
                                     "--log", logFile_.string(), "--watch-stdin"};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of args, which must therefore not change or go away
    // before the spawn. The list has to end with a null pointer.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    int in[2], out[2];
    // Close-on-exec keeps the original pipe ends out of the child, which gets only the copies made
    // by dup2. If it inherited the write end of its own input, it would never see that input end.
    if (pipe2(in, O_CLOEXEC) != 0) throw failure("cannot make a pipe");
    if (pipe2(out, O_CLOEXEC) != 0) {
        close(in[0]);
        close(in[1]);
        throw failure("cannot make a pipe");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    int rc = posix_spawn(&pid_, exe.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent has to drop the child's ends: with out[1] still open here, a server that died
    // would not show as end of file in readFirstLine.
    close(in[0]);
    close(out[1]);
    // Kept open until stop(). If the test process dies, the system closes it and the child's input
    // ends.
    stdinFd_ = in[1];
    stdoutFd_ = out[0];
    // posix_spawn returns the error number itself. The pid is reset first, so that stop() signals
    // nothing and only closes the pipes and removes the folder.
    if (rc != 0) {
        pid_ = -1;
        stop();
        throw failure("cannot start " + exe.string() + ": " + std::strerror(rc));
    }

    try {
        const std::string line = readFirstLine(stdoutFd_, std::chrono::seconds(10));
        if (std::sscanf(line.c_str(), "api=%d http=%d", &apiPort_, &httpPort_) != 2 || apiPort_ <= 0 || httpPort_ <= 0)
            throw failure("unexpected first line \"" + line + "\"");
    } catch (...) {
        // A constructor that throws gets no destructor call, so the child and the folder must be
        // cleaned up here.
        stop();
        throw;
    }
}

DevServer::~DevServer() { stop(); }

// Asks the child to end, waits up to five seconds and then kills it. The fields are reset on the
// way, so a second call does no harm to a reused pid or descriptor.
void DevServer::stop() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        const auto deadline = Clock::now() + std::chrono::seconds(5);
        int status = 0;
        pid_t done = 0;
        // With WNOHANG, waitpid gives 0 while the child still runs. Once it gives the pid, the
        // child has been reaped and leaves no zombie.
        while ((done = waitpid(pid_, &status, WNOHANG)) == 0 && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (done == 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
        }
        pid_ = -1;
    }
    if (stdinFd_ >= 0) close(stdinFd_);
    if (stdoutFd_ >= 0) close(stdoutFd_);
    stdinFd_ = stdoutFd_ = -1;
    if (!workDir_.empty()) {
        // Taking an error code keeps remove_all from throwing on a file system error, which
        // matters because the destructor calls this.
        std::error_code ignored;
        std::filesystem::remove_all(workDir_, ignored);
    }
}

std::string DevServer::apiHost() const { return "127.0.0.1:" + std::to_string(apiPort_); }
std::string DevServer::imageHost() const { return "127.0.0.1:" + std::to_string(httpPort_); }

// Reads the whole file again on each call, so the result is as current as the log. A file that
// cannot be opened gives an empty vector.
std::vector<std::string> DevServer::logLines() const {
    std::vector<std::string> lines;
    std::ifstream in(logFile_);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Polls the log until enough lines contain the text or time runs out. It does not throw on a
// timeout but returns what it found, perhaps fewer than count, so the caller must check the size.
// The log is read at least once, even with a timeout of zero.
std::vector<std::string> DevServer::waitForLog(const std::string& needle, size_t count,
                                               std::chrono::milliseconds timeout) const {
    const auto deadline = Clock::now() + timeout;
    while (true) {
        std::vector<std::string> found;
        for (auto& line : logLines())
            if (line.find(needle) != std::string::npos) found.push_back(std::move(line));
        if (found.size() >= count || Clock::now() >= deadline) return found;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void DevServer::clearLog() const {
    // The server appends, so its next line lands at the start of the emptied file.
    std::filesystem::resize_file(logFile_, 0);
}

// Sends all switches in one form post, which lets the server accept or refuse them together. Any
// status other than 200 becomes an exception that carries the server's reason.
void DevServer::control(const std::map<std::string, std::string>& switches) const {
    httplib::Client client("127.0.0.1", httpPort_);
    client.set_connection_timeout(5);
    httplib::Params params(switches.begin(), switches.end());
    auto res = client.Post("/_control", params);
    if (!res) throw failure("the control route did not answer");
    if (res->status != 200) throw failure("switch refused: " + res->body);
}

} // namespace testsupport
