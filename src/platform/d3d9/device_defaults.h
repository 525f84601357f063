// The values a freshly created device reports for every state the program never sets.
// Both backends start from these, so Get... answers the same on either.
#pragma once

#include "platform/d3d9/device.h"

// autoDepth: the device was created with EnableAutoDepthStencil (D3DRS_ZENABLE starts TRUE then).
DWORD QvDefaultRenderState(D3DRENDERSTATETYPE state, bool autoDepth);
DWORD QvDefaultTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type);
DWORD QvDefaultSamplerState(D3DSAMPLERSTATETYPE type);

// The default directional light: white diffuse, pointing along +z.
D3DLIGHT9 QvDefaultLight();
D3DMATRIX QvIdentityMatrix();
