// A float as the shortest text that reads back as the same float (std::to_chars).
#pragma once

#include <string>

std::string QvShortestFloatText(float v);
