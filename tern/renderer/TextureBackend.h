#pragma once
// The GL calls a Texture2D makes to create, fill, configure and delete its GL texture, behind a seam.
// The default sends them to the current context (binding and deleting through the GL state cache).
// Code without a context (headless tests, tools) installs its own backend, for instance one that hands
// out names and records what it is sent, so that textures and everything built on them (the texture
// cache, sprites) work without GL. Drawing a texture (drawAtPoint, drawInRect) does not go through here.
// Main thread only.
#include <cstdint>

namespace tern {

class GLProgram;

class TextureBackend {
public:
    virtual ~TextureBackend() = default;

    // The installed backend, or the GL one when none is installed. Never null.
    static TextureBackend* get();
    // Installs a backend; not owned, it must outlive its installation. Null restores the GL one.
    static void set(TextureBackend* backend);

    // GL_MAX_TEXTURE_SIZE of the current context, asked once.
    virtual int getMaxTextureSize();
    // A new texture name (glGenTextures); 0 when GL gives none.
    virtual uint32_t generateTexture();
    // Binds the 2D texture on unit 0 (GL::bindTexture2D).
    virtual void bindTexture(uint32_t name);
    // Forgets the name in the state cache and deletes the texture (GL::deleteTexture).
    virtual void deleteTexture(uint32_t name);
    // GL_UNPACK_ALIGNMENT: 1, 2, 4 or 8.
    virtual void setUnpackAlignment(int alignment);
    // glTexParameteri on the bound 2D texture.
    virtual void setParameter(uint32_t parameter, int value);
    // One level of the bound 2D texture: glTexImage2D, or glCompressedTexImage2D for a compressed format
    // (format and type are then unused and byteCount is the level's length).
    virtual void texImage(int level, uint32_t internalFormat, int width, int height, uint32_t format, uint32_t type,
                          const void* pixels);
    virtual void compressedTexImage(int level, uint32_t internalFormat, int width, int height, int byteCount,
                                    const void* data);
    // glTexSubImage2D on level 0 of the bound 2D texture.
    virtual void texSubImage(int x, int y, int width, int height, uint32_t format, uint32_t type, const void* pixels);
    // glGenerateMipmap on the bound 2D texture.
    virtual void generateMipmap();
    // The first pending GL error (glGetError), 0 when none.
    virtual uint32_t getError();
    // The program an uploaded texture draws itself with: the program cache's "ShaderPositionTexture".
    // Not retained for the caller; may be null.
    virtual GLProgram* getDefaultProgram();

private:
    int _maxTextureSize = 0;  // 0 until asked
};

}  // namespace tern
