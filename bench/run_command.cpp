// Runs a command a number of times and prints the median wall time in milliseconds and
// the largest peak resident memory in kilobytes of its runs:
//   bench_run RUNS COMMAND [ARGUMENTS...]
// The command's output goes to /dev/null; a run that does not exit with the status given by
// BENCH_STATUS (default 0) fails the measurement.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: bench_run RUNS COMMAND [ARGUMENTS...]\n");
    return 2;
  }
  const int runs = std::atoi(argv[1]);
  const char* wanted = std::getenv("BENCH_STATUS");
  const int status = wanted != nullptr ? std::atoi(wanted) : 0;
  std::vector<double> milliseconds;
  long peakKilobytes = 0;
  for (int run = 0; run < runs; ++run) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child < 0) return 1;
    if (child == 0) {
      const int null = open("/dev/null", O_RDWR);
      dup2(null, 0);
      dup2(null, 1);
      dup2(null, 2);
      execvp(argv[2], argv + 2);
      _exit(127);
    }
    int result = 0;
    rusage usage{};
    if (wait4(child, &result, 0, &usage) != child) return 1;
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    if (!WIFEXITED(result) || WEXITSTATUS(result) != status) {
      std::fprintf(stderr, "bench_run: %s ended with %d, not %d\n", argv[2], result, status);
      return 1;
    }
    milliseconds.push_back(took.count());
    peakKilobytes = std::max(peakKilobytes, usage.ru_maxrss);
  }
  std::sort(milliseconds.begin(), milliseconds.end());
  const std::size_t n = milliseconds.size();
  const double median =
      n % 2 ? milliseconds[n / 2] : (milliseconds[n / 2 - 1] + milliseconds[n / 2]) / 2;
  std::printf("%.2f %ld\n", median, peakKilobytes);
  return 0;
}
