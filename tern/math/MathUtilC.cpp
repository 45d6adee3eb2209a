#include "tern/math/MathUtil.h"

#include <cstring>

namespace tern {

void MathUtilC::addMatrix(const float* m, float scalar, float* dst) {
    for (int i = 0; i < 16; ++i) dst[i] = m[i] + scalar;
}

void MathUtilC::addMatrix(const float* m1, const float* m2, float* dst) {
    for (int i = 0; i < 16; ++i) dst[i] = m1[i] + m2[i];
}

void MathUtilC::subtractMatrix(const float* m1, const float* m2, float* dst) {
    for (int i = 0; i < 16; ++i) dst[i] = m1[i] - m2[i];
}

void MathUtilC::multiplyMatrix(const float* m, float scalar, float* dst) {
    for (int i = 0; i < 16; ++i) dst[i] = m[i] * scalar;
}

void MathUtilC::multiplyMatrix(const float* m1, const float* m2, float* dst) {
    // Built aside and copied at the end, so dst may be m1 or m2.
    float product[16];
    for (int c = 0; c < 4; ++c) {
        const float* b = m2 + 4 * c;
        for (int r = 0; r < 4; ++r)
            product[4 * c + r] = m1[r] * b[0] + m1[4 + r] * b[1] + m1[8 + r] * b[2] + m1[12 + r] * b[3];
    }
    std::memcpy(dst, product, sizeof(product));
}

void MathUtilC::negateMatrix(const float* m, float* dst) {
    for (int i = 0; i < 16; ++i) dst[i] = -m[i];
}

void MathUtilC::transposeMatrix(const float* m, float* dst) {
    float t[16];
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) t[4 * c + r] = m[4 * r + c];
    std::memcpy(dst, t, sizeof(t));
}

void MathUtilC::transformVec4(const float* m, float x, float y, float z, float w, float* dst) {
    dst[0] = x * m[0] + y * m[4] + z * m[8] + w * m[12];
    dst[1] = x * m[1] + y * m[5] + z * m[9] + w * m[13];
    dst[2] = x * m[2] + y * m[6] + z * m[10] + w * m[14];
}

void MathUtilC::transformVec4(const float* m, const float* v, float* dst) {
    float x = v[0], y = v[1], z = v[2], w = v[3];
    float r0 = x * m[0] + y * m[4] + z * m[8] + w * m[12];
    float r1 = x * m[1] + y * m[5] + z * m[9] + w * m[13];
    float r2 = x * m[2] + y * m[6] + z * m[10] + w * m[14];
    float r3 = x * m[3] + y * m[7] + z * m[11] + w * m[15];
    dst[0] = r0;
    dst[1] = r1;
    dst[2] = r2;
    dst[3] = r3;
}

void MathUtilC::crossVec3(const float* v1, const float* v2, float* dst) {
    float x = v1[1] * v2[2] - v1[2] * v2[1];
    float y = v1[2] * v2[0] - v1[0] * v2[2];
    float z = v1[0] * v2[1] - v1[1] * v2[0];
    dst[0] = x;
    dst[1] = y;
    dst[2] = z;
}

}  // namespace tern
