// Texture2D's text textures (system-font text through the device service) and its immediate drawing
// (one textured quad straight to GL, outside the render queues).
#include "tern/renderer/Texture2D.h"

#include "tern/base/Data.h"
#include "tern/base/Log.h"
#include "tern/base/Macros.h"
#include "tern/platform/Device.h"
#include "tern/renderer/GLEnvironment.h"
#include "tern/renderer/GLProgram.h"
#include "tern/renderer/GLStateCache.h"
#include "tern/renderer/TNGL.h"

#include <cstdlib>

namespace tern {

namespace {
// The device's alignment code: vertical position in the high nibble (top 1, bottom 2, centre 3),
// horizontal in the low one (left 1, right 2, centre 3).
Device::TextAlign textAlign(TextHAlignment horizontal, TextVAlignment vertical) {
    uint8_t code = 0;
    switch (vertical) {
    case TextVAlignment::TOP:
        code = 0x10;
        break;
    case TextVAlignment::BOTTOM:
        code = 0x20;
        break;
    case TextVAlignment::CENTER:
        code = 0x30;
        break;
    default:
        TN_ASSERT(false, "Not supported alignment format!");
    }
    switch (horizontal) {
    case TextHAlignment::LEFT:
        code |= 0x01;
        break;
    case TextHAlignment::CENTER:
        code |= 0x03;
        break;
    // There is no assert here, unlike in the vertical switch: whatever is not LEFT or CENTER
    // counts as right.
    default:
        code |= 0x02;
        break;  // right
    }
    return static_cast<Device::TextAlign>(code);
}
}  // namespace

bool Texture2D::initWithString(const char* text, const std::string& fontName, float fontSize, const Size& dimensions,
                               TextHAlignment hAlignment, TextVAlignment vAlignment) {
    FontDefinition definition;
    definition._fontName = fontName;
    definition._fontSize = int(fontSize);
    definition._dimensions = dimensions;
    definition._alignment = hAlignment;
    definition._vertAlignment = vAlignment;
    definition._fontFillColor = Color3B::WHITE;
    definition._shadow._shadowEnabled = false;
    definition._stroke._strokeEnabled = false;
    return initWithString(text, definition);
}

// Has the device draw the text as RGBA, converts that to the default alpha format and uploads it.
// Null or empty text, a null or mismatched bitmap and a failed upload all return false.
bool Texture2D::initWithString(const char* text, const FontDefinition& textDefinition) {
    if (!text || !*text) return false;
    const Device::TextAlign align = textAlign(textDefinition._alignment, textDefinition._vertAlignment);
    TN_ASSERT(!textDefinition._stroke._strokeEnabled, "Currently stroke only supported on iOS and Android!");
    const PixelFormat target = getDefaultAlphaPixelFormat();

    // The bitmap is made in pixels: everything measured in points is scaled up first.
    const float scale = GLEnvironment::get()->getContentScaleFactor();
    // A copy is scaled, so the caller's definition stays in points. The font size is cut to a
    // whole number again: 15 at scale 1.5 gives 22.
    FontDefinition scaled = textDefinition;
    scaled._fontSize = int(float(scaled._fontSize) * scale);
    scaled._dimensions.width *= scale;
    scaled._dimensions.height *= scale;
    scaled._stroke._strokeSize *= scale;
    scaled._shadow._shadowEnabled = false;

    int width = 0;
    int height = 0;
    bool premultiplied = false;
    Data bitmap = Device::getTextureDataForText(text, scaled, align, width, height, premultiplied);
    if (bitmap.isNull()) return false;
    // Four bytes per pixel, multiplied in 64 bits: 32768 x 32768 x 4 is 4294967296, which would
    // not fit in 32.
    const int64_t length = int64_t(width) * int64_t(height) * 4;
    // The signs are tested separately because two negative sizes would give a positive length. A
    // bitmap larger than needed passes; only its first length bytes are used.
    if (width <= 0 || height <= 0 || length > bitmap.getSize()) {
        log("tern: Texture2D: the text bitmap (%d x %d) does not match its %lld bytes; text not uploaded", width,
            height, static_cast<long long>(bitmap.getSize()));
        return false;
    }

    unsigned char* converted = nullptr;
    ssize_t convertedLen = 0;
    // The format reached may differ from the target, so the upload takes the one returned.
    const PixelFormat reached = convertDataToFormat(bitmap.getBytes(), ssize_t(length), PixelFormat::RGBA8888, target,
                                                    &converted, &convertedLen);
    const bool uploaded =
        initWithData(converted, convertedLen, reached, width, height, Size(float(width), float(height)));
    // The result may be the bitmap's own memory, which Data still owns; only a separate buffer is
    // freed, and not before the upload has read it.
    if (converted != bitmap.getBytes()) std::free(converted);
    if (uploaded) _hasPremultipliedAlpha = premultiplied;
    return uploaded;
}

// Draws at the size of the used part of the texture: 128 pixels wide with _maxS 0.75 gives a quad
// 96 wide.
void Texture2D::drawAtPoint(const Vec2& point) {
    drawInRect(Rect(point.x, point.y, float(_pixelsWide) * _maxS, float(_pixelsHigh) * _maxT));
}

void Texture2D::drawInRect(const Rect& rect) {
    if (!_shaderProgram || !_name) return;
    const float left = rect.origin.x;
    const float bottom = rect.origin.y;
    const float right = left + rect.size.width;
    const float top = bottom + rect.size.height;
    // Strip order is bottom-left, bottom-right, top-left, top-right; the texture coordinates must
    // keep the same order.
    const GLfloat vertices[] = {left, bottom, right, bottom, left, top, right, top};
    // Row 0 of the pixels is the picture's top row: t = 0 goes to the top edge.
    const GLfloat coordinates[] = {0.0f, _maxT, _maxS, _maxT, 0.0f, 0.0f, _maxS, 0.0f};

    GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POSITION | GL::VERTEX_ATTRIB_FLAG_TEX_COORD);
    // Uniform values go to the program in use, so use() comes first.
    _shaderProgram->use();
    _shaderProgram->setUniformsForBuiltins();
    GL::bindTexture2D(_name);
    // The pointers are client memory: no buffer may be bound to GL_ARRAY_BUFFER.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // Both arrays are locals that GL reads during glDrawArrays, so the draw has to happen before
    // this method returns.
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, 0, vertices);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, 0, coordinates);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

}  // namespace tern
