// A clean platform for one test: headless windows, recorded message boxes, a virtual
// clock, nothing left over from the previous test.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/win32/test_hooks.h"

class HeadlessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QvSetHeadlessWindows(true);
    QvSetHeadlessDesktop(QvDesktop{});
    QvResetWindowSystem();
    QvSetMessageBoxHook([this](const QvMessageBoxRecord& box) {
      boxes.push_back(box);
      return IDOK;
    });
    clock = std::make_unique<QvVirtualClock>(100000);
  }

  void TearDown() override {
    clock.reset();
    QvSetMessageBoxHook(nullptr);
    QvResetWindowSystem();
  }

  std::vector<QvMessageBoxRecord> boxes;
  std::unique_ptr<QvVirtualClock> clock;
};
