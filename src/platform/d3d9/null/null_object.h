// Reference counting and bookkeeping shared by every object of the null backend.
//
// Objects are never deleted while the process runs: at the last Release they free their
// memory and the references they hold, and the empty shell stays, so a Release too many
// is counted as a fault instead of touching freed memory.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/d3d9/null/null_device.h"

namespace qvnull {

class NullObject {
 public:
  // counted: the object shows in the live counters (sub-objects do not).
  NullObject(QvNullKind kind, bool counted = true);
  virtual ~NullObject() = default;
  NullObject(const NullObject&) = delete;
  NullObject& operator=(const NullObject&) = delete;

  uint32_t Id() const { return id_; }
  QvNullKind Kind() const { return kind_; }

 protected:
  ULONG DoAddRef();
  ULONG DoRelease();
  // Called once at the last Release: release held references, free memory.
  virtual void Free() {}

 private:
  uint32_t id_;
  QvNullKind kind_;
  bool counted_;
  ULONG refs_ = 1;
};

std::vector<std::unique_ptr<NullObject>>& Graveyard();

// Keeps every object for the life of the process and hands out a raw pointer.
template <typename T, typename... Args>
T* MakeObject(Args&&... args) {
  auto object = std::make_unique<T>(std::forward<Args>(args)...);
  T* raw = object.get();
  Graveyard().push_back(std::move(object));
  return raw;
}

// Implements AddRef / Release of an interface with NullObject's counter.
template <typename Interface>
class Counted : public Interface, public NullObject {
 public:
  explicit Counted(QvNullKind kind) : NullObject(kind) {}
  ULONG AddRef() override { return DoAddRef(); }
  ULONG Release() override { return DoRelease(); }
};

// Sub-objects (surfaces of a texture, the back buffer) count on their owner.
template <typename Interface>
class Borrowed : public Interface, public NullObject {
 public:
  Borrowed(QvNullKind kind, IQvUnknown* owner) : NullObject(kind, false), owner_(owner) {}
  ULONG AddRef() override { return owner_->AddRef(); }
  ULONG Release() override { return owner_->Release(); }

 private:
  IQvUnknown* owner_;
};

UINT BytesPerPixel(D3DFORMAT format);
bool HasStencil(D3DFORMAT format);

}  // namespace qvnull
