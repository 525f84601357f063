/*
 * Turns a data file's name into a path by trying a short list of folders in order. DataFolders
 * makes the list, LookUpDataFile walks it and records the places it tried, and the other functions
 * turn that record into a path, an exception or a message. No lookup result is kept, so each call
 * looks at the disk again.
 */
#include "engine/data_files.h"

#include <filesystem>
#include <system_error>

#include "engine/zel_error.h"
#include "platform/win32/system_folders.h"
#include "platform/win32/utf8_path.h"

namespace fs = std::filesystem;

std::vector<std::string> DataFolders(const std::string& programFolder, const char* dataDir) {
  // The overload that takes a string passes c_str(), which is never null, so an empty value has to
  // count as unset too.
  if (dataDir != nullptr && *dataDir != '\0') return {QvPathString(QvPath(dataDir).lexically_normal())};
  if (programFolder.empty()) return {};
  const fs::path program = QvPath(programFolder);
  // The ".." is folded in the text alone, without following links: /opt/bin gives
  // /opt/share/games/quorvendalix.
  return {QvPathString(program.lexically_normal()),
          QvPathString((program / ".." / "share" / "games" / "quorvendalix").lexically_normal()),
          QvPathString((program / ".." / "share" / "quorvendalix").lexically_normal())};
}

DataFileLookup LookUpDataFile(const std::string& name, const std::vector<std::string>& folders) {
  DataFileLookup lookup;
  for (const std::string& folder : folders) {
    const fs::path path = QvPath(folder) / QvPath(name);
    const std::string place = QvPathString(path);
    // Recorded before the test, so a successful lookup has the found place as its last entry.
    lookup.Tried.push_back(place);
    // With an error_code a folder that cannot be read does not throw; it counts as not holding the
    // file and the search goes on.
    std::error_code error;
    if (fs::is_regular_file(path, error)) {
      lookup.Path = place;
      break;
    }
  }
  return lookup;
}

std::string RunningProgramFolder() { return QvProgramFolder(); }

DataFileLookup LookUpDataFile(const std::string& name, const std::string& dataDir) {
  return LookUpDataFile(name, DataFolders(RunningProgramFolder(), dataDir.c_str()));
}

std::string DataFileMissingText(const std::string& name, const DataFileLookup& lookup) {
  std::string text = "Cannot find \"" + name + "\"; looked for it at:";
  for (const std::string& place : lookup.Tried) text += "\n  " + place;
  if (lookup.Tried.empty()) text += "\n  (nowhere: the program's folder is unknown; set QV_DATA_DIR)";
  return text;
}

std::string FindDataFile(const std::string& name, const std::string& dataDir) {
  const DataFileLookup lookup = LookUpDataFile(name, dataDir);
  if (lookup.Path.empty()) throw EzelFileOpenError(DataFileMissingText(name, lookup));
  return lookup.Path;
}

std::string PathOrFirstPlace(const DataFileLookup& lookup) {
  if (!lookup.Path.empty()) return lookup.Path;
  return lookup.Tried.empty() ? std::string() : lookup.Tried.front();
}

std::string DataFileOrFirstPlace(const std::string& name, const std::string& dataDir) {
  return PathOrFirstPlace(LookUpDataFile(name, dataDir));
}
