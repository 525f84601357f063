#include "test_scene.h"
