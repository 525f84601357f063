// What the render device tells of memory that ran out: the size for people with the exact
// figure, the line at once, and a run that saw it does not end with success.
#include <gtest/gtest.h>

#include <string>

#include "platform/d3d9/device_report.h"

namespace {

TEST(DeviceReport, MemorySizesReadForPeopleWithTheExactFigure) {
  const std::pair<uint64_t, const char*> cases[] = {
      {0, "0 bytes"},
      {524288, "524288 bytes"},
      {1048576, "1.0 MiB (1048576 bytes)"},
      {8294400, "7.9 MiB (8294400 bytes)"},
      {16588800, "15.8 MiB (16588800 bytes)"},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(QvMemorySizeText(bytes), text) << bytes;
}

TEST(DeviceReport, MemoryThatRanOutIsSaidAndFailsTheRun) {
  const uint32_t before = QvOutOfMemorySeen();
  testing::internal::CaptureStderr();
  QvReportOutOfMemory("the pixels of level 0 of a 256x512 texture", 524288);
  const int status = QvExitStatusWithDeviceErrors(0);
  const std::string printed = testing::internal::GetCapturedStderr();
  EXPECT_EQ(QvOutOfMemorySeen(), before + 1);
  EXPECT_EQ(printed.find("render device: out of memory: 524288 bytes asked for the pixels of level 0 of a 256x512 "
                         "texture\n"),
            0u)
      << printed;
  EXPECT_NE(printed.find("memory ran out"), std::string::npos) << printed;
  EXPECT_EQ(status, 1) << "a run that lost pieces for want of memory is no success";
  testing::internal::CaptureStderr();
  EXPECT_EQ(QvExitStatusWithDeviceErrors(3), 3) << "a failure keeps its own status";
  testing::internal::GetCapturedStderr();
}

}  // namespace
