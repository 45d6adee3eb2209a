#pragma once
// The texture and director services sprites, sprite frames, the sprite-frame cache and the sprite
// batch read: the content scale factor, the texture cache and a texture's GL name. One place, so the
// rest of the sprite code does not depend on how the director and the cache are reached.
// Main thread only.
#include <cstdint>
#include <string>

namespace tern {

class Texture2D;

// Pixels per point of the director, read at each call.
float spriteContentScaleFactor();

// The texture cache's texture for a file (loaded once, then shared; not retained for the caller), or
// null when there is no cache or the file cannot be loaded.
Texture2D* spriteTextureForFile(const std::string& path);

// The key under which the texture cache holds the texture; empty when it holds it under none.
std::string spriteTextureFilePath(const Texture2D* texture);

// The built-in 2 x 2 opaque white texture, kept in the texture cache under "/tn_2x2_white_image".
// Null when no texture can be made (no texture cache or no GL).
Texture2D* spriteWhiteTexture();

// The texture's GL name; 0 for null.
uint32_t spriteTextureName(const Texture2D* texture);

}  // namespace tern
