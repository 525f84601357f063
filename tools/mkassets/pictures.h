// Every picture the demo loads, one function each. Sizes: textures are powers of two;
// sprites have the pixel size they are drawn at on an 800 x 600 screen.
#pragma once

#include "image.h"

namespace art {

// The design area of a wrapper's front or back panel (a 10 x 18 panel, lying down).
constexpr double kPanelLength = 450;
constexpr double kPanelAcross = 250;

// The brand's own wrapper: the four panel pictures of the bar model.
Image MakeBrandFront();  // 256 x 512
Image MakeBrandBack();   // 256 x 512
Image MakeBrandSide();   // 32 x 512
Image MakeBrandTop();    // 512 x 64

// The 26 wrapper fronts of the bar streams, number 1..26; 256 x 512 each.
Image MakeWrapper(int number);

// Surfaces and environment.
Image MakeEye();        // 256 x 256 studio reflection
Image MakeWaterBed();   // 256 x 256, tiles
Image MakeFog();        // 256 x 256, dark wisps with alpha
Image MakeFloor();      // 256 x 256, tiles
Image MakeParticle();   // 64 x 64 soft blob
Image MakeWaterCube();  // 6 faces of 256 x 256 side by side: +X, -X, +Y, -Y, +Z, -Z

// Sprites, at their 800 x 600 size times `density` (the same drawing, made for a screen
// where the sprite is drawn that many times larger).
Image MakeTitle(int density = 1);         // the demo's title lettering
Image MakeBarcodeLabel(int density = 1);  // 128 px wide
Image MakeGroupLogo(int density = 1);
Image MakeEventLogo(int density = 1);
Image MakeCredit(int index, int density = 1);  // index 0 code, 1 graphics, 2 music

// The setup dialog's 398 x 197 background.
Image MakeSetupBackground();

// The program's icon, size x size pixels (not part of the archive).
Image MakeIcon(int size);

}  // namespace art
