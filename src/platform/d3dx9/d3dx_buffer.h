// A block of bytes handed out as ID3DXBuffer (compiled shaders, error messages).
#pragma once

#include <string_view>
#include <vector>

#include "platform/d3dx9/d3dx9.h"

ID3DXBuffer* QvCreateBuffer(const void* data, size_t size);
// Text followed by a terminating zero.
ID3DXBuffer* QvCreateTextBuffer(std::string_view text);
