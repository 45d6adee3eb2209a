#pragma once
// A texture backend that hands out names and calls no GL, for programs that load maps, particle lists
// and textures without a context (benchmarks, fuzz targets). Install it with TextureBackend::set.
#include <cstdint>

#include "tern/renderer/TextureBackend.h"

namespace tern::tools {

class NullTextureBackend : public TextureBackend {
public:
    int getMaxTextureSize() override { return 4096; }
    uint32_t generateTexture() override { return ++_next; }
    void bindTexture(uint32_t) override {}
    void deleteTexture(uint32_t) override {}
    void setUnpackAlignment(int) override {}
    void setParameter(uint32_t, int) override {}
    void texImage(int, uint32_t, int, int, uint32_t, uint32_t, const void*) override {}
    void compressedTexImage(int, uint32_t, int, int, int, const void*) override {}
    void texSubImage(int, int, int, int, uint32_t, uint32_t, const void*) override {}
    void generateMipmap() override {}
    uint32_t getError() override { return 0; }
    GLProgram* getDefaultProgram() override { return nullptr; }

private:
    uint32_t _next = 0;
};

}  // namespace tern::tools
