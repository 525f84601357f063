// Releasing counted references held in slots.
#pragma once

// Releases an interface reference when assigned and empties it.
template <typename T>
void ReleaseInterface(T*& ref) {
  if (ref != nullptr) {
    ref->Release();
    ref = nullptr;
  }
}
