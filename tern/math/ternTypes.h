#pragma once
// Colours, blend settings and the vertex records that sprites, atlases, particles and immediate drawing
// hand to the renderer. Plain, trivially copyable values; the vertex records are laid out exactly as the
// GL attribute setup reads them. Any thread.
//
// Colour channels convert float to byte by truncating c * 255 towards zero (no rounding, no clamping) and
// byte to float by dividing by 255, so a byte-float comparison depends on which side it is asked from.
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

#include "tern/base/Macros.h"  // TN_INVALID_INDEX, which index lookups here and below share
#include "tern/math/Vec2.h"
#include "tern/math/Vec3.h"

namespace tern {

struct Color4B;
struct Color4F;

// Opaque 8-bit colour.
struct Color3B {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;

    constexpr Color3B() = default;
    constexpr Color3B(uint8_t red, uint8_t green, uint8_t blue) : r(red), g(green), b(blue) {}
    // Drops alpha.
    explicit Color3B(const Color4B& color);
    // Truncates each channel to a byte; drops alpha.
    explicit Color3B(const Color4F& color);

    bool operator==(const Color3B& right) const { return r == right.r && g == right.g && b == right.b; }
    // Also requires the right alpha to be 255.
    bool operator==(const Color4B& right) const;
    // Also requires the right alpha to be exactly 1; the bytes are converted to floats.
    bool operator==(const Color4F& right) const;
    bool operator!=(const Color3B& right) const { return !(*this == right); }
    bool operator!=(const Color4B& right) const { return !(*this == right); }
    bool operator!=(const Color4F& right) const { return !(*this == right); }

    static const Color3B WHITE;
    static const Color3B YELLOW;
    static const Color3B BLUE;
    static const Color3B GREEN;
    static const Color3B RED;
    static const Color3B MAGENTA;
    static const Color3B BLACK;
    static const Color3B ORANGE;
    static const Color3B GRAY;
};

// 8-bit colour with alpha; alpha 255 is opaque, the default (0, 0, 0, 0) transparent.
struct Color4B {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;

    constexpr Color4B() = default;
    constexpr Color4B(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) : r(red), g(green), b(blue), a(alpha) {}
    constexpr Color4B(const Color3B& color, uint8_t alpha) : r(color.r), g(color.g), b(color.b), a(alpha) {}
    // Truncates each channel to a byte.
    explicit Color4B(const Color4F& color);

    void set(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) {
        r = red;
        g = green;
        b = blue;
        a = alpha;
    }

    bool operator==(const Color4B& right) const { return r == right.r && g == right.g && b == right.b && a == right.a; }
    // Also requires this alpha to be 255.
    bool operator==(const Color3B& right) const { return r == right.r && g == right.g && b == right.b && a == 255; }
    // The floats are converted to bytes.
    bool operator==(const Color4F& right) const;
    bool operator!=(const Color4B& right) const { return !(*this == right); }
    bool operator!=(const Color3B& right) const { return !(*this == right); }
    bool operator!=(const Color4F& right) const { return !(*this == right); }

    static const Color4B WHITE;
    static const Color4B YELLOW;
    static const Color4B BLUE;
    static const Color4B GREEN;
    static const Color4B RED;
    static const Color4B MAGENTA;
    static const Color4B BLACK;
    static const Color4B ORANGE;
    static const Color4B GRAY;
};

// Floating-point colour with alpha, 0..1 by convention (not enforced).
struct Color4F {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    constexpr Color4F() = default;
    constexpr Color4F(float red, float green, float blue, float alpha) : r(red), g(green), b(blue), a(alpha) {}
    // Each byte divided by 255; alpha as given.
    Color4F(const Color3B& color, float alpha);
    explicit Color4F(const Color4B& color);

    // Exact, no tolerance.
    bool operator==(const Color4F& right) const { return r == right.r && g == right.g && b == right.b && a == right.a; }
    // Also requires this alpha to be exactly 1; the floats are converted to bytes.
    bool operator==(const Color3B& right) const;
    // The bytes are converted to floats.
    bool operator==(const Color4B& right) const;
    bool operator!=(const Color4F& right) const { return !(*this == right); }
    bool operator!=(const Color3B& right) const { return !(*this == right); }
    bool operator!=(const Color4B& right) const { return !(*this == right); }

    static const Color4F WHITE;
    static const Color4F YELLOW;
    static const Color4F BLUE;
    static const Color4F GREEN;
    static const Color4F RED;
    static const Color4F MAGENTA;
    static const Color4F BLACK;
    static const Color4F ORANGE;
    static const Color4F GRAY;
};

// The Color4B with those channels.
constexpr Color4B tnc4(uint8_t r, uint8_t g, uint8_t b, uint8_t a) { return Color4B(r, g, b, a); }

// Source and destination factors for the blending stage (GL enumerants, GLenum-sized).
struct BlendFunc {
    unsigned int src;
    unsigned int dst;

    bool operator==(const BlendFunc& other) const { return src == other.src && dst == other.dst; }
    bool operator!=(const BlendFunc& other) const { return !(*this == other); }
    // Orders materials for batching.
    bool operator<(const BlendFunc& other) const { return src < other.src || (src == other.src && dst < other.dst); }

    static const BlendFunc DISABLE;                  // GL_ONE, GL_ZERO
    static const BlendFunc ALPHA_PREMULTIPLIED;      // GL_ONE, GL_ONE_MINUS_SRC_ALPHA
    static const BlendFunc ALPHA_NON_PREMULTIPLIED;  // GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA
    static const BlendFunc ADDITIVE;                 // GL_SRC_ALPHA, GL_ONE
};

// Texture coordinate.
struct Tex2F {
    float u = 0.0f;
    float v = 0.0f;

    constexpr Tex2F() = default;
    constexpr Tex2F(float uu, float vv) : u(uu), v(vv) {}
};

// A two-dimensional vertex with colour and texture coordinate (20 bytes).
struct V2F_C4B_T2F {
    Vec2 position;
    Color4B color;
    Tex2F texCoord;
};

struct V2F_C4B_T2F_Triangle {
    V2F_C4B_T2F pointA;
    V2F_C4B_T2F pointB;
    V2F_C4B_T2F pointC;
};

// A three-dimensional vertex with colour and texture coordinate (24 bytes).
struct V3F_C4B_T2F {
    Vec3 position;
    Color4B color;
    Tex2F texCoord;
};

// Corner order top-left, bottom-left, top-right, bottom-right: vertices 0, 1, 2 and 3, 2, 1 are its triangles.
struct V3F_C4B_T2F_Quad {
    V3F_C4B_T2F topLeft;
    V3F_C4B_T2F bottomLeft;
    V3F_C4B_T2F topRight;
    V3F_C4B_T2F bottomRight;
};

// The renderer points GL vertex attributes at these offsets.
static_assert(sizeof(Color3B) == 3 && sizeof(Color4B) == 4 && sizeof(Color4F) == 16, "colour layouts");
static_assert(sizeof(Tex2F) == 8, "GL attribute setup assumes this");
static_assert(sizeof(V2F_C4B_T2F) == 20 && offsetof(V2F_C4B_T2F, color) == 8 && offsetof(V2F_C4B_T2F, texCoord) == 12,
              "GL attribute setup assumes this");
static_assert(sizeof(V2F_C4B_T2F_Triangle) == 60, "GL attribute setup assumes this");
static_assert(sizeof(V3F_C4B_T2F) == 24 && offsetof(V3F_C4B_T2F, color) == 12 && offsetof(V3F_C4B_T2F, texCoord) == 16,
              "GL attribute setup assumes this");
static_assert(sizeof(V3F_C4B_T2F_Quad) == 96 && offsetof(V3F_C4B_T2F_Quad, bottomLeft) == 24 &&
                  offsetof(V3F_C4B_T2F_Quad, topRight) == 48 && offsetof(V3F_C4B_T2F_Quad, bottomRight) == 72,
              "quad index buffers assume this");
static_assert(std::is_trivially_copyable_v<V3F_C4B_T2F_Quad> && std::is_trivially_copyable_v<V2F_C4B_T2F_Triangle>,
              "vertex arrays are uploaded as they are");

// The shared empty string, returned by reference where there is no text.
extern const std::string STD_STRING_EMPTY;

inline constexpr Color3B Color3B::WHITE{255, 255, 255};
inline constexpr Color3B Color3B::YELLOW{255, 255, 0};
inline constexpr Color3B Color3B::GREEN{0, 255, 0};
inline constexpr Color3B Color3B::BLUE{0, 0, 255};
inline constexpr Color3B Color3B::RED{255, 0, 0};
inline constexpr Color3B Color3B::MAGENTA{255, 0, 255};
inline constexpr Color3B Color3B::BLACK{0, 0, 0};
inline constexpr Color3B Color3B::ORANGE{255, 127, 0};
inline constexpr Color3B Color3B::GRAY{166, 166, 166};

inline constexpr Color4B Color4B::WHITE{255, 255, 255, 255};
inline constexpr Color4B Color4B::YELLOW{255, 255, 0, 255};
inline constexpr Color4B Color4B::GREEN{0, 255, 0, 255};
inline constexpr Color4B Color4B::BLUE{0, 0, 255, 255};
inline constexpr Color4B Color4B::RED{255, 0, 0, 255};
inline constexpr Color4B Color4B::MAGENTA{255, 0, 255, 255};
inline constexpr Color4B Color4B::BLACK{0, 0, 0, 255};
inline constexpr Color4B Color4B::ORANGE{255, 127, 0, 255};
inline constexpr Color4B Color4B::GRAY{166, 166, 166, 255};

// ORANGE and GRAY are their own constants: they do not convert exactly to or from the byte forms.
inline constexpr Color4F Color4F::WHITE{1, 1, 1, 1};
inline constexpr Color4F Color4F::YELLOW{1, 1, 0, 1};
inline constexpr Color4F Color4F::GREEN{0, 1, 0, 1};
inline constexpr Color4F Color4F::BLUE{0, 0, 1, 1};
inline constexpr Color4F Color4F::RED{1, 0, 0, 1};
inline constexpr Color4F Color4F::MAGENTA{1, 0, 1, 1};
inline constexpr Color4F Color4F::BLACK{0, 0, 0, 1};
inline constexpr Color4F Color4F::ORANGE{1, 0.5f, 0, 1};
inline constexpr Color4F Color4F::GRAY{0.65f, 0.65f, 0.65f, 1};

inline constexpr BlendFunc BlendFunc::DISABLE{1, 0};
inline constexpr BlendFunc BlendFunc::ALPHA_PREMULTIPLIED{1, 0x0303};
inline constexpr BlendFunc BlendFunc::ALPHA_NON_PREMULTIPLIED{0x0302, 0x0303};
inline constexpr BlendFunc BlendFunc::ADDITIVE{0x0302, 1};

}  // namespace tern
