#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "capture/process_pipe.h"

namespace {

std::string ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::runtime_error& error) {
    return error.what();
  }
  return "";
}

TEST(ProcessPipe, TheChildReadsWhatIsWrittenAndArgumentsAreNotSplitByAShell) {
  const std::string path = testing::TempDir() + "/process_pipe_out.txt";
  std::remove(path.c_str());
  // One argument with a space and a shell character, passed through untouched.
  ProcessPipe child({"sh", "-c", "cat > \"$1\"", "sh", path});
  const std::string text = "frames; $(not run)\n";
  child.Write(text.data(), text.size());
  child.Finish();
  std::ifstream in(path);
  std::stringstream read;
  read << in.rdbuf();
  EXPECT_EQ(read.str(), text);
}

TEST(ProcessPipe, AFailingChildIsReportedWithItsStatus) {
  ProcessPipe child({"sh", "-c", "cat > /dev/null; exit 3"});
  child.Write("x", 1);
  EXPECT_NE(ErrorOf([&] { child.Finish(); }).find("exited with status 3"), std::string::npos);
}

TEST(ProcessPipe, AChildThatStopsReadingEndsTheWritesWithAnError) {
  ProcessPipe child({"sh", "-c", "head -c 10 > /dev/null; exit 1"});
  const std::vector<char> frame(1 << 20, 'x');
  const std::string error = ErrorOf([&] {
    for (int i = 0; i < 64; ++i) child.Write(frame.data(), frame.size());
  });
  EXPECT_NE(error.find("sh stopped reading frames"), std::string::npos) << error;
  EXPECT_NE(error.find("status 1"), std::string::npos) << error;
}

// The fields of a /proc/PID/status file that tell a process's group and signals.
struct ProcessStatus {
  long pid = -1;
  long group = -1;
  uint64_t blocked = 0;
  uint64_t ignored = 0;
};

ProcessStatus ReadStatus(const std::string& path) {
  std::ifstream in(path);
  ProcessStatus status;
  std::string key;
  while (in >> key) {
    if (key == "Pid:") in >> status.pid;
    if (key == "NSpgid:") in >> status.group;
    if (key == "SigBlk:") in >> std::hex >> status.blocked >> std::dec;
    if (key == "SigIgn:") in >> std::hex >> status.ignored >> std::dec;
  }
  return status;
}

uint64_t Bit(int signal) { return uint64_t{1} << (signal - 1); }

// A terminal's Ctrl+C goes to this process's group, not to the child, whose stop is ours to
// make: it gets the default action of the stop signals even when we were started with them
// ignored (nohup), and may write to the terminal from the background (SIGTTOU blocked).
TEST(ProcessPipe, TheChildHasAGroupOfItsOwnAndTheDefaultStopSignals) {
  const int stops[] = {SIGINT, SIGTERM, SIGHUP};
  struct sigaction ignore = {}, kept[3] = {};
  ignore.sa_handler = SIG_IGN;
  for (int i = 0; i < 3; ++i) sigaction(stops[i], &ignore, &kept[i]);
  const std::string path = testing::TempDir() + "/process_pipe_status.txt";
  std::remove(path.c_str());
  std::string error = ErrorOf([&] {
    ProcessPipe child({"dd", "if=/proc/self/status", "of=" + path, "status=none"});
    child.Finish();
  });
  for (int i = 0; i < 3; ++i) sigaction(stops[i], &kept[i], nullptr);
  ASSERT_EQ(error, "");

  const ProcessStatus child = ReadStatus(path);
  ASSERT_GT(child.pid, 0) << "no status read from " << path;
  EXPECT_EQ(child.group, child.pid);
  EXPECT_NE(child.group, static_cast<long>(getpgrp()));
  for (int signal : stops) EXPECT_EQ(child.ignored & Bit(signal), 0u) << "signal " << signal << " is ignored";
  EXPECT_NE(child.blocked & Bit(SIGTTOU), 0u);
}

TEST(ProcessPipe, AMissingProgramCannotBeStarted) {
  const std::string error = ErrorOf([] { ProcessPipe child({"qv-no-such-program-here"}); });
  EXPECT_NE(error.find("cannot start qv-no-such-program-here"), std::string::npos) << error;
}

TEST(ProcessPipe, ProgramOnPathFindsOnlyExecutables) {
  EXPECT_TRUE(ProgramOnPath("sh"));
  EXPECT_TRUE(ProgramOnPath("/bin/sh"));
  EXPECT_FALSE(ProgramOnPath("qv-no-such-program-here"));
  EXPECT_FALSE(ProgramOnPath("/etc/passwd"));
  EXPECT_FALSE(ProgramOnPath(""));
}

}  // namespace
