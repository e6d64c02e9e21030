// playhouse_probe: runs a program several times and prints the median wall time and the
// largest peak resident memory of its runs, for scripts/budget.sh:
//
//   playhouse_probe RUNS PROGRAM [ARGS...]
//   -> "wall_ms=12.3 peak_kb=45678 status=0"
//
// The program is started directly (no shell) with its output sent to /dev/null. status is
// the exit code of the last run (or 128 + the signal that ended it).
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: playhouse_probe RUNS PROGRAM [ARGS...]\n");
        return 2;
    }
    const int runs = std::max(1, std::atoi(argv[1]));
    std::vector<double> walls;
    long peakKb = 0;
    int status = 0;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        const pid_t pid = fork();
        if (pid < 0) {
            std::perror("playhouse_probe: fork");
            return 2;
        }
        if (pid == 0) {
            const int null = open("/dev/null", O_WRONLY);
            if (null >= 0) {
                dup2(null, STDOUT_FILENO);
                dup2(null, STDERR_FILENO);
            }
            execv(argv[2], argv + 2);
            _exit(127);
        }
        int raw = 0;
        rusage usage{};
        if (wait4(pid, &raw, 0, &usage) < 0) {
            std::perror("playhouse_probe: wait4");
            return 2;
        }
        walls.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        peakKb = std::max(peakKb, usage.ru_maxrss);
        status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    }
    std::sort(walls.begin(), walls.end());
    std::printf("wall_ms=%.1f peak_kb=%ld status=%d\n", walls[walls.size() / 2], peakKb, status);
    return 0;
}
