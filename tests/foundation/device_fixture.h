// Headless platform plus the null device; checks that every device object made during
// the test was released again.
#pragma once

#include "headless.h"
#include "null_device_guard.h"

class NullDeviceTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    QvSetBackend(QvBackend::Null);
    guard_.Start();
  }

  void TearDown() override {
    HeadlessTest::TearDown();
    guard_.Check(expectedExtraReleases);
  }

  int expectedExtraReleases = 0;  // a test that releases too often on purpose says so

 private:
  qvtest::NullDeviceGuard guard_;
};
