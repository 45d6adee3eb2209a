#pragma once
// Stateless kernels behind Mat4 and Vec3: matrices are 16 floats, column-major (element (r, c) at 4*c + r).
//
// Two forms exist for the matrix kernels. The four-lane form (x86 SSE) treats a matrix as four aligned
// 128-bit columns and is the one Mat4 uses; the float-array form forwards to the plain single-lane
// implementation in MathUtilC. Both are always built, so they can be checked against each other. Every
// kernel reads its inputs before it writes anything they may share: dst may be any of the operands.
// Pure functions, callable from any thread.

#if defined(__SSE__)
#include <xmmintrin.h>
#define TN_MATH_SSE 1
#endif

namespace tern {

class MathUtil {
public:
    // Eases *x towards target; elapsed <= 0 (or NaN) leaves it alone, a response of 0 arrives at once.
    static void smooth(float* x, float target, float elapsedTime, float responseTime);
    // As above with separate times for rising (target above *x) and falling.
    static void smooth(float* x, float target, float elapsedTime, float riseTime, float fallTime);
    // from * (1 - alpha) + to * alpha; alpha is not limited to [0, 1].
    static float lerp(float from, float to, float alpha);

    static bool isNeon32Enabled() { return false; }
    static bool isNeon64Enabled() { return false; }

#ifdef TN_MATH_SSE
    // Four-lane forms: m, m1, m2 and dst are four 16-byte aligned columns.
    static void addMatrix(const __m128 m[4], float scalar, __m128 dst[4]);
    static void addMatrix(const __m128 m1[4], const __m128 m2[4], __m128 dst[4]);
    static void subtractMatrix(const __m128 m1[4], const __m128 m2[4], __m128 dst[4]);
    static void multiplyMatrix(const __m128 m[4], float scalar, __m128 dst[4]);
    // dst = m1 x m2: (col0*b0 + col1*b1) + (col2*b2 + col3*b3) per result column.
    static void multiplyMatrix(const __m128 m1[4], const __m128 m2[4], __m128 dst[4]);
    // 0 - m per element: a zero becomes +0 (the float-array form gives -0).
    static void negateMatrix(const __m128 m[4], __m128 dst[4]);
    static void transposeMatrix(const __m128 m[4], __m128 dst[4]);
    static void transformVec4(const __m128 m[4], const __m128& v, __m128& dst);
#endif

    // Float-array forms, forwarding to MathUtilC.
    static void addMatrix(const float* m, float scalar, float* dst);
    static void addMatrix(const float* m1, const float* m2, float* dst);
    static void subtractMatrix(const float* m1, const float* m2, float* dst);
    static void multiplyMatrix(const float* m, float scalar, float* dst);
    static void multiplyMatrix(const float* m1, const float* m2, float* dst);
    static void negateMatrix(const float* m, float* dst);
    static void transposeMatrix(const float* m, float* dst);
    // dst[0..2] = first three components of m x (x, y, z, w); dst[3] is not touched.
    static void transformVec4(const float* m, float x, float y, float z, float w, float* dst);
    static void transformVec4(const float* m, const float* v, float* dst);
    static void crossVec3(const float* v1, const float* v2, float* dst);
};

// The single-lane twins of MathUtil's float-array kernels; sums run left to right.
class MathUtilC {
public:
    static void addMatrix(const float* m, float scalar, float* dst);
    static void addMatrix(const float* m1, const float* m2, float* dst);
    static void subtractMatrix(const float* m1, const float* m2, float* dst);
    static void multiplyMatrix(const float* m, float scalar, float* dst);
    static void multiplyMatrix(const float* m1, const float* m2, float* dst);
    // Flips the sign bit of every element: a zero becomes -0.
    static void negateMatrix(const float* m, float* dst);
    static void transposeMatrix(const float* m, float* dst);
    static void transformVec4(const float* m, float x, float y, float z, float w, float* dst);
    static void transformVec4(const float* m, const float* v, float* dst);
    static void crossVec3(const float* v1, const float* v2, float* dst);
};

}  // namespace tern
