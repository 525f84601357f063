/*
 * Builds the ordered table that ties each picture's name to the function drawing it, and looks
 * entries up by name. Entries hold callables, so building the table draws nothing; a picture is
 * made when its make is called.
 */
#include "catalogue.h"

#include "pictures.h"

namespace art {

const std::vector<Entry>& Catalogue() {
  // Built once and constant afterwards, so the pointers FindEntry returns stay valid.
  static const std::vector<Entry> entries = [] {
    std::vector<Entry> list = {
        {"texEye", Kind::Texture, MakeEye},
        {"Drelvonisk-front", Kind::Texture, MakeBrandFront},
        {"Drelvonisk-back", Kind::Texture, MakeBrandBack},
        {"Drelvonisk-side", Kind::Texture, MakeBrandSide},
        {"Drelvonisk-top", Kind::Texture, MakeBrandTop},
        {"Water", Kind::Texture, MakeWaterBed},
        {"fog", Kind::Texture, MakeFog},
    };
    // n is captured by value because the callable outlives the loop. The names run from 1_dlv to
    // 26_dlv.
    for (int n = 1; n <= 26; ++n)
      list.push_back({std::to_string(n) + "_dlv", Kind::Texture, [n] { return MakeWrapper(n); }});
    // Appended after the wrappers to keep the archive order. The lambdas are needed where a
    // function takes a density, as std::function can't use default arguments.
    const std::vector<Entry> rest = {
        {"Floor", Kind::Texture, MakeFloor},
        {"particle", Kind::Texture, MakeParticle},
        {"WaterCube", Kind::Cube, MakeWaterCube},
        {"Quorvendalix", Kind::Sprite, [] { return MakeTitle(); }},
        {"vonalkod", Kind::Sprite, [] { return MakeBarcodeLabel(); }},
        {"Lumbrix", Kind::Sprite, [] { return MakeGroupLogo(); }},
        {"Grendola", Kind::Sprite, [] { return MakeEventLogo(); }},
        {"Pardune", Kind::Sprite, [] { return MakeCredit(0); }},
        {"Tovmek", Kind::Sprite, [] { return MakeCredit(1); }},
        {"Quil", Kind::Sprite, [] { return MakeCredit(2); }},
    };
    list.insert(list.end(), rest.begin(), rest.end());
    // The screen pictures drawn larger, for screens where they are drawn larger: the overlays
    // grow with the 800 x 600 layout that fits the screen (3.6 times at 3840 x 2160), the title
    // and the credits with the screen's width alone (4.8 times at 3840 wide).
    struct Larger {
      const char* name;
      std::function<Image(int)> make;
      std::vector<int> densities;
    };
    const std::vector<Larger> larger = {
        {"Quorvendalix", MakeTitle, {2, 4, 5}},
        {"vonalkod", MakeBarcodeLabel, {2, 4}},
        {"Lumbrix", MakeGroupLogo, {2, 4}},
        {"Grendola", MakeEventLogo, {2, 4}},
        {"Pardune", [](int d) { return MakeCredit(0, d); }, {2, 4, 5}},
        {"Tovmek", [](int d) { return MakeCredit(1, d); }, {2, 4, 5}},
        {"Quil", [](int d) { return MakeCredit(2, d); }, {2, 4, 5}},
    };
    // Adds 18 entries, grouped by picture. The drawing function and d are copied into each
    // callable, because the local list is gone when it runs.
    for (const Larger& picture : larger)
      for (int d : picture.densities)
        list.push_back({VariantName(picture.name, d), Kind::Sprite, [make = picture.make, d] { return make(d); }, d});
    list.push_back({kSetupBackgroundName, Kind::Dialog, MakeSetupBackground});
    return list;
  }();
  return entries;
}

std::string VariantName(const std::string& name, int density) {
  // For example, "Quil" at density 4 becomes "Quil@4x".
  return density == 1 ? name : name + "@" + std::to_string(density) + "x";
}

// A linear search for the exact name, including case; null if there is none.
const Entry* FindEntry(const std::string& name) {
  for (const Entry& entry : Catalogue())
    if (entry.name == name) return &entry;
  return nullptr;
}

}  // namespace art
