// Runs a command on a pseudo-terminal of 80x25 and plays a session of steps against it,
// reading everything it writes as a terminal would:
//   bench_pty STEP... -- COMMAND [ARGUMENTS...]
// Each STEP is one argument:
//   frame       read until the command has written nothing for the quiet time (or ended);
//               prints "frame MS": from the fork to the last byte of that burst
//   quiet MS    the quiet time that ends a burst (default 150)
//   expect TEXT read until TEXT has come (up to 10 s)
//   send TEXT   write TEXT as typed (C escapes: \e \r \n \t \xNN)
//   sleep MS    go on reading for MS
//   mark NAME   prints "mark NAME SECONDS SWITCHES": the real-time clock (as strace -ttt
//               tells it) and the command's voluntary context switches so far, the times it
//               went to sleep and was woken (/proc/PID/status)
//   exit        read until the command ends (up to 20 s)
// At the end a command still running gets SIGHUP (the terminal gone), its process group
// with it, and a second later SIGKILL;
// prints "peak KB", its largest resident memory, "switches N", its voluntary context
// switches in all, "faults N", its page faults, and "status N" (128 + signal if killed).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

struct Session {
  int master = -1;
  pid_t child = -1;
  bool ended = false;  // the terminal's other side is closed
  Clock::time_point started;
  Clock::time_point lastByte;
  std::string seen;  // output not yet matched by an expect step
};

double MillisecondsSince(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

// Reads what is there within `ms` (at most); false when nothing came.
bool ReadFor(Session& session, int ms) {
  if (session.ended) {
    if (ms > 0) usleep(static_cast<useconds_t>(ms) * 1000);
    return false;
  }
  pollfd fd{session.master, POLLIN, 0};
  if (poll(&fd, 1, ms) <= 0) return false;
  char buffer[65536];
  const ssize_t n = read(session.master, buffer, sizeof buffer);
  if (n <= 0) {  // EIO: every descriptor of the terminal's other side is closed
    session.ended = true;
    return false;
  }
  session.lastByte = Clock::now();
  session.seen.append(buffer, static_cast<std::size_t>(n));
  if (session.seen.size() > (1u << 20)) session.seen.erase(0, session.seen.size() - 4096);
  return true;
}

std::string Unescaped(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const char c = text[++i];
    if (c == 'e') {
      out += '\x1b';
    } else if (c == 'r') {
      out += '\r';
    } else if (c == 'n') {
      out += '\n';
    } else if (c == 't') {
      out += '\t';
    } else if (c == 'x' && i + 2 < text.size()) {
      out += static_cast<char>(std::strtol(text.substr(i + 1, 2).c_str(), nullptr, 16));
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

long VoluntarySwitches(pid_t pid) {
  const std::string path = "/proc/" + std::to_string(pid) + "/status";
  FILE* file = std::fopen(path.c_str(), "r");
  if (file == nullptr) return -1;
  char line[256];
  long switches = -1;
  while (std::fgets(line, sizeof line, file) != nullptr) {
    if (std::sscanf(line, "voluntary_ctxt_switches: %ld", &switches) == 1) break;
  }
  std::fclose(file);
  return switches;
}

[[noreturn]] void Fail(const std::string& why) {
  std::fprintf(stderr, "bench_pty: %s\n", why.c_str());
  std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  int separator = 1;
  while (separator < argc && std::strcmp(argv[separator], "--") != 0) ++separator;
  if (separator + 1 >= argc) {
    std::fprintf(stderr, "usage: bench_pty STEP... -- COMMAND [ARGUMENTS...]\n");
    return 2;
  }
  char** command = argv + separator + 1;
  Session session;
  session.master = posix_openpt(O_RDWR | O_NOCTTY);
  if (session.master < 0 || grantpt(session.master) != 0 || unlockpt(session.master) != 0) {
    Fail("no pseudo-terminal");
  }
  const char* name = ptsname(session.master);
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  session.started = Clock::now();
  session.child = fork();
  if (session.child < 0) Fail("fork failed");
  if (session.child == 0) {
    setsid();
    const int terminal = open(name, O_RDWR);
    if (terminal < 0) _exit(127);
    ioctl(terminal, TIOCSCTTY, 0);
    ioctl(terminal, TIOCSWINSZ, &size);
    dup2(terminal, 0);
    dup2(terminal, 1);
    dup2(terminal, 2);
    if (terminal > 2) close(terminal);
    close(session.master);
    execvp(command[0], command);
    _exit(127);
  }
  session.lastByte = session.started;

  int quietMs = 150;
  for (int i = 1; i < separator; ++i) {
    const std::string step = argv[i];
    const std::size_t space = step.find(' ');
    const std::string verb = step.substr(0, space);
    const std::string argument = space == std::string::npos ? "" : step.substr(space + 1);
    if (verb == "frame") {
      while (ReadFor(session, quietMs)) {
      }
      std::printf("frame %.3f\n", MillisecondsSince(session.started, session.lastByte));
      session.seen.clear();
    } else if (verb == "quiet") {
      quietMs = std::atoi(argument.c_str());
    } else if (verb == "expect") {
      const std::string text = Unescaped(argument);
      const auto deadline = Clock::now() + std::chrono::seconds(10);
      std::size_t at;
      while ((at = session.seen.find(text)) == std::string::npos) {
        if (Clock::now() > deadline || (session.ended && !ReadFor(session, 0))) {
          Fail("never came: " + argument);
        }
        ReadFor(session, 50);
      }
      session.seen.erase(0, at + text.size());
    } else if (verb == "send") {
      const std::string bytes = Unescaped(argument);
      if (write(session.master, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
        Fail("could not write to the terminal");
      }
    } else if (verb == "sleep") {
      const auto until = Clock::now() + std::chrono::milliseconds(std::atoi(argument.c_str()));
      for (auto now = Clock::now(); now < until; now = Clock::now()) {
        ReadFor(session, static_cast<int>(MillisecondsSince(now, until)) + 1);
      }
    } else if (verb == "mark") {
      timespec now{};
      clock_gettime(CLOCK_REALTIME, &now);
      std::printf("mark %s %lld.%06ld %ld\n", argument.c_str(), static_cast<long long>(now.tv_sec),
                  now.tv_nsec / 1000, VoluntarySwitches(session.child));
    } else if (verb == "exit") {
      const auto deadline = Clock::now() + std::chrono::seconds(20);
      while (!session.ended && Clock::now() < deadline) ReadFor(session, 100);
    } else {
      Fail("unknown step: " + step);
    }
  }

  int status = 0;
  rusage usage{};
  pid_t done = wait4(session.child, &status, WNOHANG, &usage);
  if (done == 0) {
    kill(-session.child, SIGHUP);  // its process group: a command under strace too
    for (int i = 0; i < 100 && done == 0; ++i) {
      while (ReadFor(session, 0)) {
      }
      usleep(10'000);
      done = wait4(session.child, &status, WNOHANG, &usage);
    }
    if (done == 0) {
      kill(session.child, SIGKILL);
      done = wait4(session.child, &status, 0, &usage);
    }
  }
  if (done != session.child) Fail("lost the command");
  std::printf("peak %ld\nswitches %ld\nfaults %ld\nstatus %d\n", usage.ru_maxrss, usage.ru_nvcsw,
              usage.ru_minflt, WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
  return 0;
}
