#pragma once
// Software decoding of PVRTC (version 1) texture levels, 4 or 2 bits per pixel, for GL drivers that
// cannot sample them (none here can).
//
// A level is a grid of 64-bit blocks (4 x 4 pixels at 4 bits per pixel, 8 x 4 at 2) stored in Morton
// order. Each block carries two colours, A and B, and a modulation value per pixel; the colours of
// the four blocks around a pixel are blended bilinearly (the grid wraps at its edges) and the
// modulation value mixes the blended A and B. The grid is at least 2 x 2 blocks and its sides are
// powers of two. Plain functions without state; any thread.
#include <cstddef>
#include <cstdint>

namespace tern {

// The block grid of a width x height level: blocks across and down, each at least 2. False when the
// grid is not a power of two on each side or does not cover the level (then it cannot be decoded).
bool pvrtcBlockGrid(int width, int height, bool twoBitMode, int* blocksAcross, int* blocksDown);

// Bytes of a level's blocks by the grid above (8 per block), whether or not it can be decoded.
size_t pvrtcLevelSize(int width, int height, bool twoBitMode);

// Decodes a level into width x height pixels of R, G, B, A bytes, rows from the top. `data` must hold
// pvrtcLevelSize bytes. Returns the bytes read, 0 when pvrtcBlockGrid refuses the size (nothing written).
size_t PVRTDecompressPVRTC(const void* data, int width, int height, uint8_t* output, bool twoBitMode);

}  // namespace tern
