// Debian's Dear ImGui library is built against the system stb headers and leaves their
// implementations to the program: font rasterising and rectangle packing for its atlas.
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
