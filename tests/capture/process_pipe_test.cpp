#include <gtest/gtest.h>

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
