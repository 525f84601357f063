// The null device made ready for one test, and the check at its end that every device
// object the test made was released exactly once.
#pragma once

#include <gtest/gtest.h>

#include "platform/d3d9/null/null_device.h"

namespace qvtest {

class NullDeviceGuard {
 public:
  // Resets the null backend (default adapter, no failures, empty log); the objects alive
  // now are the baseline. Fixtures that go through Direct3DCreate9 select the backend first.
  void Start() {
    QvNull().Reset();
    liveBefore_ = QvNull().LiveTotal();
    extraBefore_ = QvNull().ExtraReleases();
  }

  // Adds a failure to the running test for objects left alive or released too often
  // (beyond `expectedExtraReleases`, which a test that does so on purpose states).
  void Check(int expectedExtraReleases = 0) const {
    EXPECT_EQ(QvNull().LiveTotal(), liveBefore_) << "device objects left alive";
    EXPECT_EQ(QvNull().ExtraReleases(), extraBefore_ + expectedExtraReleases) << "objects released once too often";
  }

 private:
  int liveBefore_ = 0;
  int extraBefore_ = 0;
};

}  // namespace qvtest
