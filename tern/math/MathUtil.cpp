#include "tern/math/MathUtil.h"

#include "tern/base/Macros.h"

namespace tern {

void MathUtil::smooth(float* x, float target, float elapsedTime, float responseTime) {
    TN_ASSERT(x, "");
    if (elapsedTime > 0) *x += (target - *x) * elapsedTime / (elapsedTime + responseTime);
}

void MathUtil::smooth(float* x, float target, float elapsedTime, float riseTime, float fallTime) {
    TN_ASSERT(x, "");
    if (elapsedTime > 0) {
        float delta = target - *x;
        *x += delta * elapsedTime / (elapsedTime + (delta > 0 ? riseTime : fallTime));
    }
}

float MathUtil::lerp(float from, float to, float alpha) { return from * (1.0f - alpha) + to * alpha; }

#ifdef TN_MATH_SSE

namespace {
inline __m128 broadcast(__m128 v, int lane) {
    switch (lane) {
    case 0:
        return _mm_shuffle_ps(v, v, _MM_SHUFFLE(0, 0, 0, 0));
    case 1:
        return _mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 1, 1, 1));
    case 2:
        return _mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 2, 2, 2));
    default:
        return _mm_shuffle_ps(v, v, _MM_SHUFFLE(3, 3, 3, 3));
    }
}

// The pairs are summed first and then added: the order the float-array twin does not share.
inline __m128 combine(__m128 c0, __m128 c1, __m128 c2, __m128 c3, __m128 v) {
    __m128 low = _mm_add_ps(_mm_mul_ps(c0, broadcast(v, 0)), _mm_mul_ps(c1, broadcast(v, 1)));
    __m128 high = _mm_add_ps(_mm_mul_ps(c2, broadcast(v, 2)), _mm_mul_ps(c3, broadcast(v, 3)));
    return _mm_add_ps(low, high);
}
}  // namespace

void MathUtil::addMatrix(const __m128 m[4], float scalar, __m128 dst[4]) {
    __m128 s = _mm_set1_ps(scalar);
    for (int c = 0; c < 4; ++c) dst[c] = _mm_add_ps(m[c], s);
}

void MathUtil::addMatrix(const __m128 m1[4], const __m128 m2[4], __m128 dst[4]) {
    for (int c = 0; c < 4; ++c) dst[c] = _mm_add_ps(m1[c], m2[c]);
}

void MathUtil::subtractMatrix(const __m128 m1[4], const __m128 m2[4], __m128 dst[4]) {
    for (int c = 0; c < 4; ++c) dst[c] = _mm_sub_ps(m1[c], m2[c]);
}

void MathUtil::multiplyMatrix(const __m128 m[4], float scalar, __m128 dst[4]) {
    __m128 s = _mm_set1_ps(scalar);
    for (int c = 0; c < 4; ++c) dst[c] = _mm_mul_ps(m[c], s);
}

void MathUtil::multiplyMatrix(const __m128 m1[4], const __m128 m2[4], __m128 dst[4]) {
    __m128 a0 = m1[0], a1 = m1[1], a2 = m1[2], a3 = m1[3];
    // All four result columns are formed before the first store, so dst may be m1 or m2.
    __m128 r0 = combine(a0, a1, a2, a3, m2[0]);
    __m128 r1 = combine(a0, a1, a2, a3, m2[1]);
    __m128 r2 = combine(a0, a1, a2, a3, m2[2]);
    __m128 r3 = combine(a0, a1, a2, a3, m2[3]);
    dst[0] = r0;
    dst[1] = r1;
    dst[2] = r2;
    dst[3] = r3;
}

void MathUtil::negateMatrix(const __m128 m[4], __m128 dst[4]) {
    __m128 zero = _mm_setzero_ps();
    for (int c = 0; c < 4; ++c) dst[c] = _mm_sub_ps(zero, m[c]);
}

void MathUtil::transposeMatrix(const __m128 m[4], __m128 dst[4]) {
    __m128 c0 = m[0], c1 = m[1], c2 = m[2], c3 = m[3];
    _MM_TRANSPOSE4_PS(c0, c1, c2, c3);
    dst[0] = c0;
    dst[1] = c1;
    dst[2] = c2;
    dst[3] = c3;
}

void MathUtil::transformVec4(const __m128 m[4], const __m128& v, __m128& dst) {
    dst = combine(m[0], m[1], m[2], m[3], v);
}

#endif  // TN_MATH_SSE

void MathUtil::addMatrix(const float* m, float scalar, float* dst) { MathUtilC::addMatrix(m, scalar, dst); }
void MathUtil::addMatrix(const float* m1, const float* m2, float* dst) { MathUtilC::addMatrix(m1, m2, dst); }
void MathUtil::subtractMatrix(const float* m1, const float* m2, float* dst) { MathUtilC::subtractMatrix(m1, m2, dst); }
void MathUtil::multiplyMatrix(const float* m, float scalar, float* dst) { MathUtilC::multiplyMatrix(m, scalar, dst); }
void MathUtil::multiplyMatrix(const float* m1, const float* m2, float* dst) { MathUtilC::multiplyMatrix(m1, m2, dst); }
void MathUtil::negateMatrix(const float* m, float* dst) { MathUtilC::negateMatrix(m, dst); }
void MathUtil::transposeMatrix(const float* m, float* dst) { MathUtilC::transposeMatrix(m, dst); }
void MathUtil::transformVec4(const float* m, float x, float y, float z, float w, float* dst) {
    MathUtilC::transformVec4(m, x, y, z, w, dst);
}
void MathUtil::transformVec4(const float* m, const float* v, float* dst) { MathUtilC::transformVec4(m, v, dst); }
void MathUtil::crossVec3(const float* v1, const float* v2, float* dst) { MathUtilC::crossVec3(v1, v2, dst); }

}  // namespace tern
