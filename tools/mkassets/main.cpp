// mkassets OUTDIR [--sheet FILE] [--only NAME]... [--fonts FOLDER]
// Draws every picture of the demo into OUTDIR as NAME.png and the overview sheet
// (default OUTDIR/art.png). With --only, just the named pictures and no sheet. The
// lettering uses the DejaVu core faces found in FOLDER (default: the one found at build time).
// mkassets --icons FOLDER
// Draws only the program's icon, as FOLDER/<S>x<S>/apps/quorvendalix.png for each size of
// the hicolor theme the desktop uses.
// mkassets --ico FILE.ico
// The same icon as one Windows icon file (16 to 256 pixels), for the Windows programs.
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "catalogue.h"
#include "contact_sheet.h"
#include "ico_file.h"
#include "pictures.h"
#include "png_writer.h"
#include "text.h"

namespace {

// The Windows programs' icon: the sizes Explorer and the task bar ask for, in one .ico.
int DrawWindowsIcon(const std::filesystem::path& file) {
  try {
    art::UseFontFolder(QV_FONT_DIR);
    std::vector<art::IcoImage> images;
    for (int size : {16, 24, 32, 48, 64, 256}) images.push_back({size, art::EncodePng(art::MakeIcon(size))});
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
    art::WriteFile(file.string(), art::BuildIco(images));
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "mkassets: %s\n", e.what());
    return 1;
  }
}

int DrawIcons(const std::filesystem::path& folder) {
  try {
    art::UseFontFolder(QV_FONT_DIR);
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
      const std::string edge = std::to_string(size);
      const std::filesystem::path dir = folder / (edge + "x" + edge) / "apps";
      std::filesystem::create_directories(dir);
      art::WriteFile((dir / "quorvendalix.png").string(), art::EncodePng(art::MakeIcon(size)));
    }
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "mkassets: %s\n", e.what());
    return 1;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--icons") return DrawIcons(argv[2]);
  if (argc == 3 && std::string(argv[1]) == "--ico") return DrawWindowsIcon(argv[2]);
  if (argc < 2 || std::string(argv[1]).starts_with("-")) {
    std::fputs("usage: mkassets OUTDIR [--sheet FILE] [--only NAME]... [--fonts FOLDER]\n"
               "       mkassets --icons FOLDER\n"
               "       mkassets --ico FILE.ico\n",
               stderr);
    return 2;
  }
  const std::filesystem::path out = argv[1];
  std::string sheet = (out / "art.png").string();
  std::vector<std::string> only;
  std::string fonts = QV_FONT_DIR;
  for (int i = 2; i < argc; ++i) {
    const std::string option = argv[i];
    if (i + 1 >= argc) {
      std::fprintf(stderr, "mkassets: %s needs a value\n", option.c_str());
      return 2;
    }
    if (option == "--sheet") sheet = argv[++i];
    else if (option == "--only") only.push_back(argv[++i]);
    else if (option == "--fonts") fonts = argv[++i];
    else {
      std::fprintf(stderr, "mkassets: unknown option %s\n", option.c_str());
      return 2;
    }
  }
  try {
    const auto start = std::chrono::steady_clock::now();
    art::UseFontFolder(fonts);
    std::filesystem::create_directories(out);
    std::vector<const art::Entry*> chosen;
    for (const std::string& name : only) {
      const art::Entry* entry = art::FindEntry(name);
      if (!entry) throw std::runtime_error("no picture named " + name);
      chosen.push_back(entry);
    }
    if (only.empty())
      for (const art::Entry& entry : art::Catalogue()) chosen.push_back(&entry);

    // The sheet shows each picture once: the larger drawings of a sprite are written and
    // dropped.
    std::vector<art::Image> images;
    std::vector<const art::Entry*> shown;
    images.reserve(chosen.size());
    for (const art::Entry* entry : chosen) {
      art::Image image = entry->make();
      art::WriteFile((out / (entry->name + ".png")).string(), art::EncodePng(image));
      if (entry->density != 1) continue;
      images.push_back(std::move(image));
      shown.push_back(entry);
    }
    std::vector<art::SheetItem> items;
    for (size_t i = 0; i < shown.size(); ++i) items.push_back({shown[i]->name, &images[i]});
    if (only.empty()) art::WriteFile(sheet, art::EncodePng(art::MakeContactSheet(items)));
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("mkassets: %zu pictures in %.2f s -> %s\n", chosen.size(), seconds,
                out.string().c_str());
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "mkassets: %s\n", e.what());
    return 1;
  }
}
