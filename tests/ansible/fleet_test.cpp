// The Ansible module on a fleet of local hosts, each with a plx.cfg of its own: the first
// run changes every host, the second none; --check --diff writes nothing and shows every
// difference; a host whose plx.cfg is open in an editor, one whose directory is read-only
// and one whose plx.cfg is broken fail with the program's lines while the others succeed.
// Run as a plain user (65534 when the tests run as root), as a fleet's would be, so that a
// read-only directory is one.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/console/json_reader.h"
#include "support/files_and_scripts.h"

namespace plx::test {
namespace {

namespace fs = std::filesystem;

constexpr int kHosts = 20;
constexpr uid_t kFleetUser = 65534;

const std::string kStampPlaybook = R"(- hosts: fleet
  gather_facts: false
  tasks:
    - name: two fields
      plx_cfg:
        dir: "{{ plx_dir }}"
        binary: "{{ plx_binary }}"
        set:
          - "1.message2={{ stamp }}"
          - "2.lastRun=12-01-2026"
)";

std::string HostName(int i) {
  char name[16];
  std::snprintf(name, sizeof name, "host%02d", i);
  return name;
}

std::string Table(const std::string& host, const std::string& stamp = "") {
  return CrLf({"D 246,4", "Weekly backup of " + host + ".", stamp, "", "C:\\BACKUP\\RUNBAK.BAT"}) +
         Record(stamp.empty() ? "I 03-15-1994,7" : "I 12-01-2026,7",
                "Virus scan of drive C:", "C:\\HOSTS\\" + host + ".BAT");
}

bool Root() {
  return geteuid() == 0;
}

void Own(const std::string& path) {
  if (!Root()) return;
  ASSERT_EQ(chown(path.c_str(), kFleetUser, kFleetUser), 0) << path;
}

struct PlaybookRun {
  int status = -1;
  std::string out;
  std::map<std::string, JsonValue> results;  // what the task gave each host
};

class Fleet : public ::testing::Test {
 protected:
  void SetUp() override {
    if (RunCommand("/", "sh", {"-c", "command -v ansible-playbook"}).status != 0) {
      GTEST_SKIP() << "ansible-playbook is not installed (make deps installs ansible-core)";
    }
    ASSERT_EQ(chmod(base_.path().c_str(), 0755), 0);
    for (const char* open : {"home", "tmp", "harness"}) {
      fs::create_directory(base_.File(open));
      ASSERT_EQ(chmod(base_.File(open).c_str(), 01777), 0);
    }
    fs::create_directories(base_.File("bin"));
    fs::copy_file(PLX_BINARY, base_.File("bin/plx_cfg"));
    fs::create_directories(base_.File("library"));
    fs::copy_file(PLX_SOURCE_DIR "/ansible/plx_cfg.py", base_.File("library/plx_cfg.py"));
    WriteFileBytes(base_.File("ansible.cfg"), "[defaults]\nretry_files_enabled = False\n");
    // The playbook that gives every host the same table, the benchmark's too.
    WriteFileBytes(base_.File("table.yml"),
                   ReadFileBytes(std::string(PLX_SOURCE_DIR) + "/tests/ansible/table.yml"));
    WriteFileBytes(base_.File("stamp.yml"), kStampPlaybook);
    fs::create_directories(base_.File("hosts"));

    std::string inventory = "[fleet]\n";
    for (int i = 1; i <= kHosts; ++i) inventory += Host(HostName(i), kExample_);
    inventory += Host("locked", kExample_);
    inventory += Host("readonly", kExample_);
    inventory += Host("broken", Records(1) + CrLf({"D 1,1", "message"}));
    inventory +=
        "[fleet:vars]\nansible_connection=local\n"
        "ansible_python_interpreter={{ ansible_playbook_python }}\n"
        "plx_binary=" +
        base_.File("bin/plx_cfg") + "\n";
    WriteFileBytes(base_.File("inventory.ini"), inventory);
    ASSERT_EQ(chmod(Dir("readonly").c_str(), 0555), 0);
    ASSERT_EQ(chmod(Cfg("readonly").c_str(), 0444), 0);

    // An editor on the locked host, stopped at its snapshot (a FIFO nobody reads yet).
    ASSERT_EQ(mkfifo(base_.File("harness/held.txt").c_str(), 0600), 0);
    WriteFileBytes(base_.File("harness/script"), "snapshot " + base_.File("harness/held") + "\n");
    editor_ = fork();
    if (editor_ == 0) {
      const int none = open("/dev/null", O_RDWR);
      dup2(none, 0);
      dup2(none, 1);
      dup2(none, 2);
      const std::string script = "--script=" + base_.File("harness/script");
      const std::string dir = "--dir=" + Dir("locked");
      const std::string trace = "--trace=" + base_.File("harness/trace");
      execl(PLX_BINARY, PLX_BINARY, "--display=headless", script.c_str(), dir.c_str(),
            trace.c_str(), "/M", static_cast<char*>(nullptr));
      _exit(127);
    }
    for (int i = 0; i < 2000 && !Has(ReadFileBytes(base_.File("harness/trace")), "file close");
         ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(Has(ReadFileBytes(base_.File("harness/trace")), "file close"))
        << "the editor never loaded";
  }

  void TearDown() override {
    if (editor_ <= 0) return;
    const int held = open(base_.File("harness/held.txt").c_str(), O_RDONLY | O_NONBLOCK);
    char drain[4096];
    while (read(held, drain, sizeof drain) > 0) {
    }
    close(held);
    int status = 0;
    waitpid(editor_, &status, 0);
    chmod(Dir("readonly").c_str(), 0755);
  }

  std::string Dir(const std::string& host) const { return base_.File("hosts/" + host); }
  std::string Cfg(const std::string& host) const { return Dir(host) + "/plx.cfg"; }

  std::string Host(const std::string& host, const std::string& config) {
    fs::create_directory(Dir(host));
    WriteFileBytes(Cfg(host), config);
    Own(Dir(host));
    Own(Cfg(host));
    return host + " plx_dir=" + Dir(host) + "\n";
  }

  PlaybookRun Playbook(const std::string& playbook, const std::vector<std::string>& more = {}) {
    const std::string tree = base_.File("harness/tree");
    fs::remove_all(tree);
    std::vector<std::string> command;
    if (Root()) {
      command = {"setpriv", "--reuid=" + std::to_string(kFleetUser),
                 "--regid=" + std::to_string(kFleetUser), "--clear-groups"};
    }
    command.insert(
        command.end(),
        {"env", "-i", "PATH=/usr/bin:/bin", "HOME=" + base_.File("home"), "LC_ALL=C.UTF-8",
         "TMPDIR=" + base_.File("tmp"), "ANSIBLE_CONFIG=" + base_.File("ansible.cfg"),
         "ANSIBLE_LOCAL_TEMP=" + base_.File("home/local"),
         "ANSIBLE_REMOTE_TMP=" + base_.File("home/remote"),
         "ANSIBLE_LIBRARY=" + base_.File("library"), "ANSIBLE_CALLBACKS_ENABLED=tree",
         "ANSIBLE_CALLBACK_TREE_DIR=" + tree, "ANSIBLE_NOCOLOR=1", "ansible-playbook", "-i",
         base_.File("inventory.ini"), "-f", "10", base_.File(playbook)});
    command.insert(command.end(), more.begin(), more.end());
    const std::string program = command.front();
    command.erase(command.begin());
    const RunResult run = RunCommand(base_.path(), program, command);
    PlaybookRun result{run.status, run.out, {}};
    for (const auto& entry : fs::directory_iterator(tree)) {
      try {
        result.results[entry.path().filename().string()] = ReadJson(ReadFileBytes(entry.path()));
      } catch (const JsonError& error) {
        ADD_FAILURE() << entry.path() << ": " << error.reason;
      }
    }
    return result;
  }

  // The diff Ansible showed for a host: the lines from its "--- before:" heading to the
  // blank line that ends it.
  std::string DiffOf(const PlaybookRun& run, const std::string& host) const {
    const std::string heading = "--- before: " + Cfg(host) + "\n";
    const std::size_t start = run.out.find(heading);
    if (start == std::string::npos) return {};
    return run.out.substr(start, run.out.find("\n\n", start) - start);
  }

  void ExpectFailures(const PlaybookRun& run) {
    // The editor is the test's; the playbook runs as another user where the test is root,
    // and she may not look at root's descriptors to be sure which process holds the lock.
    const std::string holder = Root() ? std::string()
                                      : " (process " + std::to_string(editor_) + " of user " +
                                            getpwuid(geteuid())->pw_name + ")";
    EXPECT_EQ(Message(run, "locked"),
              "plx_cfg: unrecoverable error 75 (path/file access error): " + Cfg("locked") +
                  " is open in another editor" + holder + "; it was not touched");
    // The rescue file in a directory of the user's own under the sticky TMPDIR.
    const uid_t user = Root() ? static_cast<uid_t>(kFleetUser) : geteuid();
    const std::string readOnly =
        "plx_cfg: unrecoverable error 70 (permission denied): " + Cfg("readonly") +
        ": may not be written: Permission denied; your edits were kept "
        "in " +
        base_.File("tmp/plx_cfg-" + std::to_string(user) + "/plx.cfg.rescue-");
    const std::string said = Message(run, "readonly");
    EXPECT_EQ(said.substr(0, readOnly.size()), readOnly) << said;
    const std::string rescue = said.substr(said.find(base_.File("tmp/")));
    EXPECT_EQ(ReadFileBytes(rescue), Table("readonly"));
    fs::remove(rescue);
    // The line --check gives for the same file.
    const RunResult check = RunCommand("/", PLX_BINARY, {"--check", "--dir=" + Dir("broken")});
    ASSERT_EQ(check.status, 1);
    EXPECT_EQ(Message(run, "broken") + "\n", check.err);
    for (const char* host : {"locked", "readonly"}) {
      EXPECT_EQ(ReadFileBytes(Cfg(host)), kExample_) << host;
    }
  }

  static std::string Message(const PlaybookRun& run, const std::string& host) {
    const auto result = run.results.find(host);
    if (result == run.results.end()) return "(no result)";
    const JsonValue* msg = result->second.Member("msg");
    return msg != nullptr ? msg->text : "(no message)";
  }

  static bool Changed(const PlaybookRun& run, const std::string& host) {
    const auto result = run.results.find(host);
    if (result == run.results.end()) return false;
    const JsonValue* changed = result->second.Member("changed");
    return changed != nullptr && changed->boolean;
  }

  std::map<std::string, std::int64_t> Times() const {
    std::map<std::string, std::int64_t> times;
    for (int i = 1; i <= kHosts; ++i) {
      struct stat info {};
      stat(Cfg(HostName(i)).c_str(), &info);
      times[HostName(i)] = info.st_mtim.tv_sec * 1000000000 + info.st_mtim.tv_nsec;
    }
    return times;
  }

  const std::string kExample_ = ReadFileBytes(PLX_SOURCE_DIR "/examples/plx.cfg");
  TempDir base_;
  pid_t editor_ = -1;
};

TEST_F(Fleet, ChangesEveryHostOnceShowsEveryDifferenceAndFailsOnlyWhereItMust) {
  // The first run changes every host; the three that cannot be changed fail with their lines.
  PlaybookRun run = Playbook("table.yml");
  EXPECT_EQ(run.status, 2) << run.out;
  for (int i = 1; i <= kHosts; ++i) {
    const std::string host = HostName(i);
    EXPECT_TRUE(Changed(run, host)) << host << "\n" << run.out;
    EXPECT_EQ(ReadFileBytes(Cfg(host)), Table(host)) << host;
  }
  ExpectFailures(run);
  const auto written = Times();

  // The second changes none, and touches no file.
  run = Playbook("table.yml");
  EXPECT_EQ(run.status, 2) << run.out;
  for (int i = 1; i <= kHosts; ++i) {
    EXPECT_FALSE(Changed(run, HostName(i))) << HostName(i) << "\n" << run.out;
  }
  ExpectFailures(run);
  EXPECT_EQ(Times(), written);

  // --check --diff: every host would change, nothing is written, and each diff shows the
  // --list=json lines of the two sets that change.
  run = Playbook("stamp.yml", {"--check", "--diff", "-e", "stamp=Checked"});
  std::map<std::string, std::string> diffs;
  for (int i = 1; i <= kHosts; ++i) {
    const std::string host = HostName(i);
    EXPECT_TRUE(Changed(run, host)) << host;
    EXPECT_EQ(ReadFileBytes(Cfg(host)), Table(host)) << host;
    diffs[host] = DiffOf(run, host);
    const std::string message = "   \"message\": [\"Weekly backup of " + host + ".\", ";
    for (const std::string& line :
         {"-" + message + "\"\", \"\"],", "+" + message + "\"Checked\", \"\"],",
          std::string("-  {\"set\": 2, \"schedule\": \"every 7 days, last run 03-15-1994\","),
          std::string("+  {\"set\": 2, \"schedule\": \"every 7 days, last run 12-01-2026\","),
          std::string("-   \"intervalSchedule\": 1, \"intervalDays\": 7, \"lastRunMonth\": 3, "
                      "\"lastRunDay\": 15, \"lastRunYear\": 1994,"),
          std::string("+   \"intervalSchedule\": 1, \"intervalDays\": 7, \"lastRunMonth\": 12, "
                      "\"lastRunDay\": 1, \"lastRunYear\": 2026,")}) {
      EXPECT_TRUE(Has(diffs[host], "\n" + line + "\n")) << host << ": " << line << "\n"
                                                        << diffs[host];
    }
  }
  EXPECT_EQ(Times(), written);
  EXPECT_EQ(Message(run, "broken") + "\n",
            RunCommand("/", PLX_BINARY, {"--check", "--dir=" + Dir("broken")}).err);

  // The same for real: the same diffs, the files as they said.
  run = Playbook("stamp.yml", {"--diff", "-e", "stamp=Checked"});
  EXPECT_EQ(run.status, 2) << run.out;
  for (int i = 1; i <= kHosts; ++i) {
    const std::string host = HostName(i);
    EXPECT_TRUE(Changed(run, host)) << host;
    EXPECT_EQ(DiffOf(run, host), diffs[host]) << host;
    EXPECT_EQ(ReadFileBytes(Cfg(host)), Table(host, "Checked")) << host;
  }
  run = Playbook("stamp.yml", {"-e", "stamp=Checked"});
  for (int i = 1; i <= kHosts; ++i) EXPECT_FALSE(Changed(run, HostName(i))) << HostName(i);
}

}  // namespace
}  // namespace plx::test
