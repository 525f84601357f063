// The words of the effect format for render states, sampler states and their values.
#pragma once

#include <string_view>

#include "platform/d3d9/device.h"

bool QvRenderStateByName(std::string_view name, DWORD* state);
bool QvSamplerStateByName(std::string_view name, DWORD* state);

// A value: decimal or 0x hexadecimal number, a number with a decimal point (its float's
// bits), or one of the words of that kind of state.
bool QvRenderStateValue(std::string_view word, DWORD* value);
bool QvSamplerStateValue(std::string_view word, DWORD* value);
