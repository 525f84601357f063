// Who frees the entry's bytes: a second read and a failed lookup both release the buffer
// the record held. Array deletes are watched through a replaced global operator delete[].
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <new>

#include "archive_files.h"
#include "engine/zel_resource.h"

namespace {

// Records the addresses passed to array delete while a WatchFrees object is alive, and lets the
// tests ask whether a given buffer was among them. The replaced operators feed Remember, which
// writes into a fixed table, so noting a free needs no allocation. The table and its flag are
// plain globals without locking, so the watched reads must stay on one thread. After 64 entries
// further frees are not recorded.
constexpr int kMaxWatched = 64;
bool g_watching = false;
int g_freedCount = 0;
void* g_freed[kMaxWatched];

void Remember(void* p) {
  if (g_watching && p != nullptr && g_freedCount < kMaxWatched) g_freed[g_freedCount++] = p;
}

// Compares addresses only and does not touch the memory, so it may be asked about a buffer that is
// already gone.
bool WasFreed(const void* p) { return std::find(g_freed, g_freed + g_freedCount, p) != g_freed + g_freedCount; }

// Starts with an empty table and stops recording at the end of its scope. Only one may be alive at
// a time, since they share the globals.
class WatchFrees {
 public:
  WatchFrees() {
    g_freedCount = 0;
    g_watching = true;
  }
  ~WatchFrees() { g_watching = false; }
};

}  // namespace

// Replacement operators must stand at global scope, hence the break in the unnamed namespace. They
// use malloc because the deletes below call free, and a size of 0 becomes 1 so that a null result
// can only mean failure.
void* operator new[](std::size_t size) {
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return std::malloc(size == 0 ? 1 : size); }
void operator delete[](void* p) noexcept {
  Remember(p);
  std::free(p);
}
// The compiler may pick the sized form for a delete[], so it has to record as well.
void operator delete[](void* p, std::size_t) noexcept {
  Remember(p);
  std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  Remember(p);
  std::free(p);
}

namespace {

TEST(ResourceMemory, SecondReadReleasesTheFirstBuffer) {
  for (const bool compressed : {false, true}) {
    SCOPED_TRACE(compressed ? "compressed" : "stored");
    TempFile file(zlr::BuildArchive({{"Water", zlr::kData, compressed, Letters(2000)},
                                     {"fog", zlr::kData, compressed, Noise(500, 2)}}));
    TzelResource archive;
    ASSERT_TRUE(archive.Open(file.Path()));
    TzelResourceEntry entry;
    ASSERT_TRUE(archive.ReadByName("Water", entry));
    const uint8_t* first = entry.Data;
    // Created after the first read, so only frees made by the second lookup are seen.
    WatchFrees watch;
    ASSERT_TRUE(archive.ReadByName("fog", entry));
    EXPECT_TRUE(WasFreed(first));
    EXPECT_FALSE(WasFreed(entry.Data));
  }
}

TEST(ResourceMemory, FailedLookupReleasesTheBufferBeforeClearing) {
  TempFile file(zlr::BuildArchive({{"Water", zlr::kData, true, Letters(2000)}}));
  TzelResource archive;
  ASSERT_TRUE(archive.Open(file.Path()));
  TzelResourceEntry entry;
  ASSERT_TRUE(archive.ReadByName("Water", entry));
  const uint8_t* held = entry.Data;
  WatchFrees watch;
  EXPECT_FALSE(archive.ReadByName("fog", entry));
  EXPECT_TRUE(WasFreed(held));
  EXPECT_EQ(entry.Data, nullptr);
}

TEST(ResourceMemory, FreePreviousOffLeavesTheOldBufferToItsHolder) {
  TempFile file(zlr::BuildArchive({{"WaterCube", zlr::kData, false, Noise(64, 1)},
                                   {"WaterFX", zlr::kData, false, Text("technique")}}));
  TzelResource archive;
  ASSERT_TRUE(archive.Open(file.Path()));
  TzelResourceEntry entry;
  ASSERT_TRUE(archive.ReadByName("WaterCube", entry));
  uint8_t* kept = entry.Data;
  // From here on the caller owns the old buffer when the record is reused.
  archive.FreePrevious = false;
  {
    WatchFrees watch;
    ASSERT_TRUE(archive.ReadByName("WaterFX", entry));
    EXPECT_FALSE(WasFreed(kept));
  }
  EXPECT_EQ(std::vector<uint8_t>(kept, kept + 64), Noise(64, 1));
  delete[] kept;
}

}  // namespace
