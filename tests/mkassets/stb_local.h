// stb_image compiled into this test file only (static), so it cannot clash with the copy
// inside the helper library.
#pragma once

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
