// Reference counting for the objects the platform layer hands out: one reference held by
// the creator, freed when the last Release drops the count to zero.
#pragma once

#include "platform/d3d9/device.h"

template <class Interface>
class QvRefCounted : public Interface {
 public:
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

 protected:
  ~QvRefCounted() override = default;

 private:
  ULONG refs_ = 1;
};
