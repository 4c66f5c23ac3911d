/*
 * Runs a job with descriptor 2 pointed at a temporary file and returns the bytes that landed
 * there. The constructor switches the descriptor over, finish() switches it back and reads the
 * file, and the destructor switches it back if the job throws. saved_ is -1 whenever there is
 * nothing to put back, so restore() may run twice.
 */
#include "runtime/core/StderrCapture.h"

#include <unistd.h>

#include <cstdio>

namespace rt {
namespace {

// Sends descriptor 2 to a temporary file until destroyed, then puts it back.
class StderrRedirect {
public:
    StderrRedirect() {
        // Text still buffered from before belongs to the old destination, so it leaves first.
        std::fflush(stderr);
        file_ = std::tmpfile();
        if (!file_) return;
        saved_ = ::dup(STDERR_FILENO);
        if (saved_ < 0 || ::dup2(::fileno(file_), STDERR_FILENO) < 0) restore();
    }
    ~StderrRedirect() {
        restore();
        if (file_) std::fclose(file_);
    }
    StderrRedirect(const StderrRedirect&) = delete;
    StderrRedirect& operator=(const StderrRedirect&) = delete;

    // Puts the descriptor back and returns what was written meanwhile.
    std::string finish() {
        if (saved_ < 0) return "";
        std::fflush(stderr);
        restore();
        std::string text;
        // The duplicated descriptor shares the file's offset, which stands at the end after the
        // writes.
        std::rewind(file_);
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file_)) > 0;) text.append(buffer, n);
        return text;
    }

private:
    void restore() {
        if (saved_ < 0) return;
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
        saved_ = -1;
    }

    std::FILE* file_ = nullptr;
    int saved_ = -1;
};

} // namespace

std::string captureStderr(const std::function<void()>& work) {
    StderrRedirect redirect;
    work();
    return redirect.finish();
}

} // namespace rt
