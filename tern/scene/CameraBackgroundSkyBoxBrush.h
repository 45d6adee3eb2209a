#pragma once
// The sky-box brush: instead of clearing, it draws a cube textured with a cube map on the far plane,
// turned with the camera, so that the camera's pass starts with a sky behind everything. It draws
// with its own GL calls when the camera clears its background; main thread only, with the view's
// context current (also when it is created: it makes its buffers then).
#include <string>

#include "tern/scene/CameraBackgroundBrush.h"

namespace tern {

class TextureCube;

class CameraBackgroundSkyBoxBrush : public CameraBackgroundBrush {
public:
    // Faces +X, -X, +Y, -Y, +Z, -Z; autoreleased, or null when the cube texture cannot be made (one
    // face does not load) or the sky-box program is missing.
    static CameraBackgroundSkyBoxBrush* create(const std::string& positive_x, const std::string& negative_x,
                                               const std::string& positive_y, const std::string& negative_y,
                                               const std::string& positive_z, const std::string& negative_z);
    // Without a texture; autoreleased, or null when the sky-box program is missing.
    static CameraBackgroundSkyBoxBrush* create();

    CameraBackgroundSkyBoxBrush() = default;
    ~CameraBackgroundSkyBoxBrush() override;

    BrushType getBrushType() const override { return BrushType::SKYBOX; }
    // Draws the sky with depth test on and always passing, depth writes on, back faces culled and no
    // blending; that state stays (and is recorded in the renderer's default state block).
    void drawBackground(Camera* camera) override;
    // The active flag.
    bool isValid() override { return _actived; }
    bool init() override;
    virtual void setTextureValid(bool valid) { _textureValid = valid; }

    // Retains the texture and binds it to the program's "u_Env".
    void setTexture(TextureCube* texture);
    TextureCube* getTexture() const { return _texture; }
    bool isActived() const { return _actived; }
    void setActived(bool actived) { _actived = actived; }

private:
    // The cube's 8 corners and 36 indices, in buffers (and a vertex array object when supported).
    void initBuffer();

    uint32_t _vao = 0;
    uint32_t _vertexBuffer = 0;
    uint32_t _indexBuffer = 0;
    TextureCube* _texture = nullptr;  // retained
    bool _actived = true;
    bool _textureValid = true;  // stored only
};

}  // namespace tern
