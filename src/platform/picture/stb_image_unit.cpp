// The picture decoder (stb_image), built alone so that it can have an option of its own:
// -fwrapv (see CMakeLists.txt). A damaged JPEG can make the decoder's DC coefficient sum
// and its product with the quantisation step overflow an int; wrapped, that is only a wrong
// colour in a broken picture instead of undefined behaviour.
#include <cstdlib>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_BMP
#define STBI_NO_STDIO
#define STBI_NO_FAILURE_STRINGS
// The decoder does not clear what it allocates. Cleared, its tables are the same on every
// run even for a file whose segments it reads in an order the checks before it do not walk.
#define STBI_MALLOC(bytes) std::calloc(1, bytes)
#define STBI_REALLOC(block, bytes) std::realloc(block, bytes)
#define STBI_FREE(block) std::free(block)
// The decoder's own size guard stays at its default (2^24 a side): the header is read and
// held against the device's limits first, and a refusal then names the real size.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_image.h>
#pragma GCC diagnostic pop
