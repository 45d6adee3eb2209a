/*
 * Converts colours between bytes and floats and compares them across the two forms. A comparison
 * between a byte colour and a float colour converts one operand and then compares like with like,
 * so swapping the operands can change the answer.
 */
#include "tern/math/ternTypes.h"

namespace tern {

namespace {
// c * 255 truncated towards zero, keeping the low 8 bits. A product outside the int range (or NaN)
// gives 0, as the x86 conversion does, instead of undefined behaviour.
uint8_t floatToByte(float c) {
    float v = c * 255.0f;
    // The range test is negated so that NaN, which fails both comparisons, also returns 0. Inside
    // the range the value wraps: 1.5 gives 382, whose low 8 bits are 126.
    if (!(v > -2147483648.0f && v < 2147483648.0f)) return 0;
    return static_cast<uint8_t>(static_cast<int32_t>(v));
}

float byteToFloat(uint8_t c) { return float(c) / 255.0f; }
}  // namespace

const std::string STD_STRING_EMPTY;

Color3B::Color3B(const Color4B& color) : r(color.r), g(color.g), b(color.b) {}

Color3B::Color3B(const Color4F& color) : r(floatToByte(color.r)), g(floatToByte(color.g)), b(floatToByte(color.b)) {}

bool Color3B::operator==(const Color4B& right) const {
    return r == right.r && g == right.g && b == right.b && right.a == 255;
}

bool Color3B::operator==(const Color4F& right) const { return right.a == 1.0f && Color4F(*this, 1.0f) == right; }

Color4B::Color4B(const Color4F& color)
    : r(floatToByte(color.r)), g(floatToByte(color.g)), b(floatToByte(color.b)), a(floatToByte(color.a)) {}

// 0.5f truncates to 127, so a byte of 127 matches it here; the Color4F operator turns 127 into
// about 0.498 and finds them different.
bool Color4B::operator==(const Color4F& right) const { return *this == Color4B(right); }

Color4F::Color4F(const Color3B& color, float alpha)
    : r(byteToFloat(color.r)), g(byteToFloat(color.g)), b(byteToFloat(color.b)), a(alpha) {}

Color4F::Color4F(const Color4B& color)
    : r(byteToFloat(color.r)), g(byteToFloat(color.g)), b(byteToFloat(color.b)), a(byteToFloat(color.a)) {}

bool Color4F::operator==(const Color3B& right) const { return a == 1.0f && Color3B(*this) == right; }

bool Color4F::operator==(const Color4B& right) const { return *this == Color4F(right); }

}  // namespace tern
