// Where the programs find the data files they open by name (the archive, the music, the
// setup dialog's picture). Never the working directory, so that the program behaves the
// same wherever it is started from:
//   QV_DATA_DIR, when set and not empty: that folder and nothing else;
//   otherwise the program's own folder (build/bin), then from it ../share/games/quorvendalix/
//   (the games layout the package installs: PREFIX/games and PREFIX/share/games/quorvendalix),
//   then ../share/quorvendalix/ (QV_GAMES_LAYOUT=OFF: PREFIX/bin and PREFIX/share/quorvendalix).
#pragma once

#include <string>
#include <vector>

// The folders searched, in order. programFolder: where the running program lies ("" when
// unknown); dataDir: the value of QV_DATA_DIR, or null when it is not set.
std::vector<std::string> DataFolders(const std::string& programFolder, const char* dataDir);

struct DataFileLookup {
  std::string Path;                // the first place that holds the file; "" when none does
  std::vector<std::string> Tried;  // every place looked at, in order
};

DataFileLookup LookUpDataFile(const std::string& name, const std::vector<std::string>& folders);

// The running program's folder (the platform layer asks the system), "" when unknown.
std::string RunningProgramFolder();

// For this process: its folder, or dataDir (QV_DATA_DIR, QvSettings::DataDir; "" when not set).
DataFileLookup LookUpDataFile(const std::string& name, const std::string& dataDir);
// The path of the file; throws EzelFileOpenError naming every place tried when none holds it.
std::string FindDataFile(const std::string& name, const std::string& dataDir);
// The path of the file, or the first place tried ("" when none) when no place holds it:
// for files the program can do without, whose opening then fails in the usual way.
std::string DataFileOrFirstPlace(const std::string& name, const std::string& dataDir);
// The same for a lookup already made.
std::string PathOrFirstPlace(const DataFileLookup& lookup);
// "Cannot find "name"; looked for it at: ..." with every tried place.
std::string DataFileMissingText(const std::string& name, const DataFileLookup& lookup);
