// Fuzzes the archive reader: opens the input as an archive and looks up every name the
// demo asks for, touching every byte handed out.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/zel_error.h"
#include "engine/zel_resource.h"

namespace {

std::vector<std::string> AskedNames() {
  std::vector<std::string> names = {"texEye",   "Drelvonisk-front", "Drelvonisk-back", "Drelvonisk-side",
                                    "Drelvonisk-top", "Water", "fog",  "Floor",   "particle", "pshBlur",
                                    "WaterCube", "WaterFX", "Quorvendalix", "vonalkod", "Lumbrix",
                                    "Grendola", "Pardune", "Tovmek", "Quil"};
  for (int i = 1; i <= 26; ++i) names.push_back(std::to_string(i) + "_dlv");
  return names;
}

// The input lives in an anonymous in-memory file, reached by name through /proc.
const std::string& InputPath() {
  static const std::string path = [] {
    const int fd = memfd_create("archive", 0);
    if (fd < 0) std::abort();
    return "/proc/self/fd/" + std::to_string(fd);
  }();
  return path;
}

void WriteInput(const uint8_t* data, size_t size) {
  const int fd = std::stoi(InputPath().substr(InputPath().rfind('/') + 1));
  if (ftruncate(fd, 0) != 0) std::abort();
  size_t written = 0;
  while (written < size) {
    const ssize_t n = pwrite(fd, data + written, size - written, static_cast<off_t>(written));
    if (n <= 0) std::abort();
    written += static_cast<size_t>(n);
  }
}

volatile uint8_t g_sink;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::vector<std::string> names = AskedNames();
  WriteInput(data, size);
  TzelResource archive;
  archive.Open(InputPath());  // a wrong magic is a normal outcome
  archive.LastError.clear();
  if (archive.CheckDirectory() != archive.LastError.empty()) std::abort();
  if (archive.EntriesRead > archive.EntryCount && archive.EntryCount > 0) std::abort();
  TzelResourceEntry entry;
  for (const std::string& name : names) {
    try {
      const bool found = archive.ReadByName(name, entry);
      if (found != (entry.Data != nullptr) || entry.Size < 0) std::abort();
      uint8_t sum = 0;
      for (int32_t i = 0; i < entry.Size; ++i) sum = static_cast<uint8_t>(sum + entry.Data[i]);
      g_sink = sum;
      if (archive.EntriesRead > archive.EntryCount && archive.EntryCount > 0) std::abort();
    } catch (const EzelInflateError&) {
      // A corrupt stream raises "Error"; the entry still owns whatever it was given.
    }
  }
  return 0;
}
