#pragma once
// TextureCube: an OpenGL cube-map texture made from six image files, one per face, in the order +X,
// -X, +Y, -Y, +Z, -Z. The sky-box background brush draws one around the camera. It keeps its GL name
// in the Texture2D it derives from (which deletes it) but fills none of the 2D size, format or
// program fields. Main thread only, with the GL context current.
#include <array>
#include <string>

#include "tern/renderer/Texture2D.h"

namespace tern {

class TextureCube : public Texture2D {
public:
    // Autoreleased; null (with a log line) when a face cannot be used: a file that is not found or
    // does not decode, a picture that is not square or not the size of the first face, or pixels that
    // cannot become RGB or RGBA.
    static TextureCube* create(const std::string& positive_x, const std::string& negative_x,
                               const std::string& positive_y, const std::string& negative_y,
                               const std::string& positive_z, const std::string& negative_z);

    TextureCube() = default;
    ~TextureCube() override = default;

    // Uploads the six faces, linear filtering and clamped to the edges. On failure the texture keeps
    // what it had; on success a GL texture held before is deleted.
    [[nodiscard]] bool init(const std::string& positive_x, const std::string& negative_x, const std::string& positive_y,
                            const std::string& negative_y, const std::string& positive_z,
                            const std::string& negative_z);
    // init again with the six stored paths, under a new GL name.
    bool reloadTexture();
    // The four parameters on the cube map; calling it before init is a programming error.
    void setTexParameters(const TexParams& texParams);

    const std::array<std::string, 6>& getImagePaths() const { return _imgPath; }

private:
    std::array<std::string, 6> _imgPath;
};

}  // namespace tern
