#include "catalogue.h"

#include "pictures.h"

namespace art {

const std::vector<Entry>& Catalogue() {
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
    for (int n = 1; n <= 26; ++n)
      list.push_back({std::to_string(n) + "_dlv", Kind::Texture, [n] { return MakeWrapper(n); }});
    const std::vector<Entry> rest = {
        {"Floor", Kind::Texture, MakeFloor},
        {"particle", Kind::Texture, MakeParticle},
        {"WaterCube", Kind::Cube, MakeWaterCube},
        {"Quorvendalix", Kind::Sprite, MakeTitle},
        {"vonalkod", Kind::Sprite, MakeBarcodeLabel},
        {"Lumbrix", Kind::Sprite, MakeGroupLogo},
        {"Grendola", Kind::Sprite, MakeEventLogo},
        {"Pardune", Kind::Sprite, [] { return MakeCredit(0); }},
        {"Tovmek", Kind::Sprite, [] { return MakeCredit(1); }},
        {"Quil", Kind::Sprite, [] { return MakeCredit(2); }},
        {kSetupBackgroundName, Kind::Dialog, MakeSetupBackground},
    };
    list.insert(list.end(), rest.begin(), rest.end());
    return list;
  }();
  return entries;
}

const Entry* FindEntry(const std::string& name) {
  for (const Entry& entry : Catalogue())
    if (entry.name == name) return &entry;
  return nullptr;
}

}  // namespace art
