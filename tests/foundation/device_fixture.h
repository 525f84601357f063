// Headless platform plus the null device; checks that every device object made during
// the test was released again.
#pragma once

#include "headless.h"
#include "platform/d3d9/device.h"
#include "platform/d3d9/null/null_device.h"

class NullDeviceTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    QvSetBackend(QvBackend::Null);
    QvNull().Reset();
    liveBefore_ = QvNull().LiveTotal();
    extraBefore_ = QvNull().ExtraReleases();
  }

  void TearDown() override {
    HeadlessTest::TearDown();
    EXPECT_EQ(QvNull().LiveTotal(), liveBefore_) << "device objects left alive";
    EXPECT_EQ(QvNull().ExtraReleases(), extraBefore_ + expectedExtraReleases) << "objects released once too often";
  }

  int expectedExtraReleases = 0;  // a test that releases too often on purpose says so

 private:
  int liveBefore_ = 0;
  int extraBefore_ = 0;
};
