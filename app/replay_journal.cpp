#include "app/replay_journal.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstring>
#include <nlohmann/json.hpp>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

namespace playhouse {

namespace {

constexpr char kTail[] = "\n]}\n";

// The open journal's file, for the crash handlers: they may only make system calls.
std::atomic<int> openFd{-1};
std::atomic<bool> tailWritten{false};

void writeTailNow() {
    const int fd = openFd.load();
    if (fd < 0 || tailWritten.exchange(true)) return;
    [[maybe_unused]] ssize_t n = ::write(fd, kTail, sizeof kTail - 1);
}

void onFatalSignal(int signal) {
    writeTailNow();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void installHandlers() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    // Under AddressSanitizer the sanitizer reports memory faults itself and then calls the
    // death callback (and aborts, with abort_on_error): taking SIGSEGV from it would lose its
    // report.
#if defined(__SANITIZE_ADDRESS__)
    __sanitizer_set_death_callback(writeTailNow);
    for (int signal : {SIGABRT, SIGINT, SIGTERM})
#else
    for (int signal : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGINT, SIGTERM})
#endif
        std::signal(signal, onFatalSignal);
}

} // namespace

ReplayJournal::~ReplayJournal() { close(); }

bool ReplayJournal::open(const std::string& file, double dt, const std::string& comment, std::string& error) {
    close();
    fd_ = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        error = "cannot write the replay " + file + ": " + std::strerror(errno);
        return false;
    }
    file_ = file;
    steps_ = 0;
    nlohmann::json head = {{"comment", comment}, {"dt", dt}};
    std::string text = head.dump();
    text.pop_back();  // the closing brace: the step list follows
    write(text + ",\n\"steps\": [");
    tailWritten = false;
    openFd = fd_;
    installHandlers();
    return true;
}

void ReplayJournal::write(const std::string& text) {
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd_, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;  // a full disk: the journal ends short, play goes on
        p += n;
        left -= static_cast<std::size_t>(n);
    }
}

void ReplayJournal::add(const nlohmann::json& step) {
    if (fd_ < 0) return;
    write((steps_ == 0 ? "\n" : ",\n") + step.dump());
    ++steps_;
}

void ReplayJournal::close() {
    if (fd_ < 0) return;
    writeTailNow();
    openFd = -1;
    ::close(fd_);
    fd_ = -1;
}

} // namespace playhouse
