// A counted reference to a device object: assigning takes a reference on the new object
// and drops the one on the old, so a model can share textures with the scenes that made
// them and let go of its share when it is freed.
#pragma once

#include <cstddef>

template <class T>
class TzelCountedRef {
 public:
  TzelCountedRef() = default;
  TzelCountedRef(T* object) : object_(object) {  // NOLINT: plain assignment from a pointer is the point
    if (object_) object_->AddRef();
  }
  TzelCountedRef(const TzelCountedRef& other) : TzelCountedRef(other.object_) {}
  ~TzelCountedRef() { Reset(); }

  TzelCountedRef& operator=(T* object) {
    if (object) object->AddRef();  // first, so assigning the held object again is safe
    Reset();
    object_ = object;
    return *this;
  }
  TzelCountedRef& operator=(const TzelCountedRef& other) { return *this = other.object_; }

  void Reset() {
    T* old = object_;
    object_ = nullptr;
    if (old) old->Release();
  }

  T* Get() const { return object_; }
  operator T*() const { return object_; }
  T* operator->() const { return object_; }

 private:
  T* object_ = nullptr;
};
