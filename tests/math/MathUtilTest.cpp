/*
 * Compares the matrix and vector kernels with reference sums and with each other, mostly down to
 * the last bit. Float arrays go through the scalar path and __m128 lanes through the four-lane
 * path, which is compiled only with TN_MATH_SSE. The two paths add their four products in
 * different orders, so each has its own reference function. Further tests cover writing the result
 * over an operand, the sign of zero, and the smoothing helpers. The random generators have fixed
 * seeds, so a failing round comes back on the next run.
 */
#include "tern/math/MathUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>

using namespace tern;

namespace {

// Comparing the bits tells 0 from -0, which == does not, and memcpy reads them without breaking
// the aliasing rules.
uint32_t bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof(u));
    return u;
}

// Sixteen floats seen either as an array or as four lanes of one column each. The alignment is
// required: access through an __m128 pointer needs a 16-byte boundary.
struct alignas(16) Matrix {
    float m[16];
#ifdef TN_MATH_SSE
    const __m128* lanes() const { return reinterpret_cast<const __m128*>(m); }
    __m128* lanes() { return reinterpret_cast<__m128*>(m); }
#endif
};

Matrix randomMatrix(std::mt19937& rng) {
    std::uniform_real_distribution<float> dist(-100.0f, 100.0f);
    Matrix a;
    for (float& e : a.m) e = dist(rng);
    return a;
}

Matrix identity() { return Matrix{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}; }

void expectBitEqual(const float* a, const float* b, int n, const char* what) {
    for (int i = 0; i < n; ++i) EXPECT_EQ(bits(a[i]), bits(b[i])) << what << " element " << i;
}

// Reference sums in the two orders the kernels promise.
float pairwise(float a0, float b0, float a1, float b1, float a2, float b2, float a3, float b3) {
    // Float addition is not associative, so the parentheses are the thing being tested; regrouping
    // them changes the expected bits.
    return (a0 * b0 + a1 * b1) + (a2 * b2 + a3 * b3);
}
float leftToRight(float a0, float b0, float a1, float b1, float a2, float b2, float a3, float b3) {
    return ((a0 * b0 + a1 * b1) + a2 * b2) + a3 * b3;
}

}  // namespace

TEST(MathUtil, FloatArrayProductAndTransformSumLeftToRight) {
    std::mt19937 rng(7);
    for (int round = 0; round < 50; ++round) {
        Matrix a = randomMatrix(rng), b = randomMatrix(rng), dst;
        MathUtil::multiplyMatrix(a.m, b.m, dst.m);
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) {
                // Column c of b starts at 4 * c, and row r of a is spread over elements r, 4 + r,
                // 8 + r and 12 + r. The element at 4 * c + r is the product of the two.
                const float* v = b.m + 4 * c;
                float expected = leftToRight(a.m[r], v[0], a.m[4 + r], v[1], a.m[8 + r], v[2], a.m[12 + r], v[3]);
                ASSERT_EQ(bits(dst.m[4 * c + r]), bits(expected)) << "round " << round << " (" << r << "," << c << ")";
            }
        const float* v = b.m;
        float out[4];
        MathUtil::transformVec4(a.m, v, out);
        for (int r = 0; r < 4; ++r)
            EXPECT_EQ(bits(out[r]),
                      bits(leftToRight(v[0], a.m[r], v[1], a.m[4 + r], v[2], a.m[8 + r], v[3], a.m[12 + r])));
    }
}

#ifdef TN_MATH_SSE
TEST(MathUtil, FourLaneKernelsMatchTheScalarTwinBitForBit) {
    std::mt19937 rng(11);
    for (int round = 0; round < 50; ++round) {
        Matrix a = randomMatrix(rng), b = randomMatrix(rng);
        float s = std::uniform_real_distribution<float>(-10.0f, 10.0f)(rng);
        Matrix sse, scalar;

        MathUtil::addMatrix(a.lanes(), s, sse.lanes());
        // Add, subtract, scale, transpose and negate need at most one rounding per element, so no
        // summation order can come between the two paths and the bits must agree.
        MathUtilC::addMatrix(a.m, s, scalar.m);
        expectBitEqual(sse.m, scalar.m, 16, "add scalar");
        MathUtil::addMatrix(a.lanes(), b.lanes(), sse.lanes());
        MathUtilC::addMatrix(a.m, b.m, scalar.m);
        expectBitEqual(sse.m, scalar.m, 16, "add");
        MathUtil::subtractMatrix(a.lanes(), b.lanes(), sse.lanes());
        MathUtilC::subtractMatrix(a.m, b.m, scalar.m);
        expectBitEqual(sse.m, scalar.m, 16, "subtract");
        MathUtil::multiplyMatrix(a.lanes(), s, sse.lanes());
        MathUtilC::multiplyMatrix(a.m, s, scalar.m);
        expectBitEqual(sse.m, scalar.m, 16, "multiply scalar");
        MathUtil::transposeMatrix(a.lanes(), sse.lanes());
        MathUtilC::transposeMatrix(a.m, scalar.m);
        expectBitEqual(sse.m, scalar.m, 16, "transpose");
        // A zero element would break this comparison, because the two paths negate it to different
        // signs; that case has its own test.
        MathUtil::negateMatrix(a.lanes(), sse.lanes());
        MathUtilC::negateMatrix(a.m, scalar.m);
        expectBitEqual(sse.m, scalar.m, 16, "negate");
    }
}

// The four-lane product adds the column pairs first; it agrees with the scalar twin up to rounding.
TEST(MathUtil, FourLaneProductAndTransformSumPairwise) {
    std::mt19937 rng(13);
    int orderMatters = 0;  // elements where the two summation orders round differently
    for (int round = 0; round < 50; ++round) {
        Matrix a = randomMatrix(rng), b = randomMatrix(rng), sse, scalar;
        MathUtil::multiplyMatrix(a.lanes(), b.lanes(), sse.lanes());
        MathUtilC::multiplyMatrix(a.m, b.m, scalar.m);
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) {
                const float* v = b.m + 4 * c;
                float expected = pairwise(a.m[r], v[0], a.m[4 + r], v[1], a.m[8 + r], v[2], a.m[12 + r], v[3]);
                ASSERT_EQ(bits(sse.m[4 * c + r]), bits(expected)) << "round " << round << " (" << r << "," << c << ")";
                // Counts the elements where the paths really differ; the check after the loop
                // needs at least one.
                orderMatters += bits(sse.m[4 * c + r]) != bits(scalar.m[4 * c + r]);
                float magnitude = std::fabs(a.m[r] * v[0]) + std::fabs(a.m[4 + r] * v[1]) +
                                  std::fabs(a.m[8 + r] * v[2]) + std::fabs(a.m[12 + r] * v[3]);
                // The bound grows with the sizes of the four products and not with their sum,
                // since large products may cancel to a small result that still carries their
                // rounding error.
                EXPECT_NEAR(sse.m[4 * c + r], scalar.m[4 * c + r], magnitude * 4e-7f);
            }
        __m128 out;
        MathUtil::transformVec4(a.lanes(), b.lanes()[0], out);
        // _mm_store_ps writes to 16-byte aligned memory only.
        alignas(16) float o[4];
        _mm_store_ps(o, out);
        for (int r = 0; r < 4; ++r)
            EXPECT_EQ(bits(o[r]),
                      bits(pairwise(a.m[r], b.m[0], a.m[4 + r], b.m[1], a.m[8 + r], b.m[2], a.m[12 + r], b.m[3])));
    }
    // Without this the test could pass even if both paths added in the same order, and it would
    // prove nothing about pairwise sums.
    EXPECT_GT(orderMatters, 0) << "the random cases never tell the two orders apart";
}

TEST(MathUtil, NegatingZeroGivesPlusZeroInFourLanesAndMinusZeroInTheTwin) {
    Matrix zero{}, sse, scalar;
    MathUtil::negateMatrix(zero.lanes(), sse.lanes());
    MathUtilC::negateMatrix(zero.m, scalar.m);
    for (int i = 0; i < 16; ++i) {
        // 0 - 0 gives plus zero while flipping the sign gives minus zero. The two compare equal,
        // so only the sign bit shows the difference.
        EXPECT_FALSE(std::signbit(sse.m[i])) << i;
        EXPECT_TRUE(std::signbit(scalar.m[i])) << i;
    }
}

TEST(MathUtil, FourLaneKernelsAllowDstToBeAnOperand) {
    std::mt19937 rng(17);
    Matrix a = randomMatrix(rng), id = identity();
    Matrix left = a, right = a;
    // The result overwrites the left operand here and the right one in the next call. A kernel
    // that stored a column before it had read all its inputs would spoil the later columns.
    MathUtil::multiplyMatrix(left.lanes(), id.lanes(), left.lanes());
    MathUtil::multiplyMatrix(id.lanes(), right.lanes(), right.lanes());
    expectBitEqual(left.m, a.m, 16, "m x I into m");
    expectBitEqual(right.m, a.m, 16, "I x m into m");

    // Both operands and the result are one matrix; the reference is computed into separate storage
    // first.
    Matrix square = a, expected;
    MathUtil::multiplyMatrix(a.lanes(), a.lanes(), expected.lanes());
    MathUtil::multiplyMatrix(square.lanes(), square.lanes(), square.lanes());
    expectBitEqual(square.m, expected.m, 16, "m x m into m");

    Matrix counting;
    for (int i = 0; i < 16; ++i) counting.m[i] = float(i);
    MathUtil::transposeMatrix(counting.lanes(), counting.lanes());
    // Position 4 * c + r must hold the number once stored at 4 * r + c, so element 1 now holds 4.
    // An in-place swap that loses a value leaves a number twice.
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) EXPECT_EQ(counting.m[4 * c + r], float(4 * r + c));

    __m128 v = _mm_setr_ps(1, 2, 3, 1);
    Matrix t = identity();
    t.m[12] = 10;
    // Input and output are the same register variable: x becomes 1 + 10 * 1 = 11 and w stays 1.
    MathUtil::transformVec4(t.lanes(), v, v);
    alignas(16) float o[4];
    _mm_store_ps(o, v);
    EXPECT_EQ(o[0], 11.0f);
    EXPECT_EQ(o[3], 1.0f);
}
#endif  // TN_MATH_SSE

TEST(MathUtil, FloatArrayKernelsAllowDstToBeAnOperand) {
    std::mt19937 rng(19);
    Matrix a = randomMatrix(rng), id = identity();
    Matrix left = a, right = a;
    MathUtil::multiplyMatrix(left.m, id.m, left.m);
    MathUtil::multiplyMatrix(id.m, right.m, right.m);
    expectBitEqual(left.m, a.m, 16, "m x I into m");
    expectBitEqual(right.m, a.m, 16, "I x m into m");

    Matrix counting;
    for (int i = 0; i < 16; ++i) counting.m[i] = float(i);
    MathUtil::transposeMatrix(counting.m, counting.m);
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) EXPECT_EQ(counting.m[4 * c + r], float(4 * r + c));

    float v[4] = {1, 2, 3, 1};
    Matrix t = identity();
    t.m[12] = 10;
    MathUtil::transformVec4(t.m, v, v);
    EXPECT_EQ(v[0], 11.0f);

    float p[3] = {1, 0, 0};
    const float q[3] = {0, 1, 0};
    // The first operand is also the output. Its z is 1 * 1 - 0 * 0 = 1, but storing the new x of 0
    // too early would turn that into 0.
    MathUtil::crossVec3(p, q, p);
    EXPECT_EQ(p[0], 0.0f);
    EXPECT_EQ(p[1], 0.0f);
    EXPECT_EQ(p[2], 1.0f);
}

TEST(MathUtil, TranslationTimesScaleScalesOnlyTheLinearPart) {
    Matrix t = identity(), s = identity();
    t.m[12] = 1, t.m[13] = 2, t.m[14] = 3;
    s.m[0] = s.m[5] = s.m[10] = 2;
    struct Case {
        const Matrix* first;
        const Matrix* second;
        float tx, ty, tz;
    };
    // Translation times scale keeps the offset 1, 2, 3, while scale times translation doubles it
    // to 2, 4, 6. The diagonal is 2 in both orders.
    for (Case c : {Case{&t, &s, 1, 2, 3}, Case{&s, &t, 2, 4, 6}}) {
        Matrix scalar, sse;
        MathUtil::multiplyMatrix(c.first->m, c.second->m, scalar.m);
        const Matrix* results[] = {&scalar, &sse};
#ifdef TN_MATH_SSE
        MathUtil::multiplyMatrix(c.first->lanes(), c.second->lanes(), sse.lanes());
#else
        // Without the four-lane path the scalar result stands in, so that the loop below can check
        // two matrices in either build.
        sse = scalar;
#endif
        for (const Matrix* r : results) {
            EXPECT_EQ(r->m[0], 2.0f);
            EXPECT_EQ(r->m[5], 2.0f);
            EXPECT_EQ(r->m[10], 2.0f);
            EXPECT_EQ(r->m[12], c.tx);
            EXPECT_EQ(r->m[13], c.ty);
            EXPECT_EQ(r->m[14], c.tz);
        }
    }
}

TEST(MathUtil, FiveScalarTransformAppliesTranslationOnlyForWOneAndKeepsTheFourthFloat) {
    Matrix t = identity();
    t.m[12] = 1, t.m[13] = 2, t.m[14] = 3;
    struct Case {
        float w, x, y, z;
    };
    for (Case c : {Case{1, 2, 3, 4}, Case{0, 1, 1, 1}}) {
        float out[4] = {0, 0, 0, 42};
        // With w = 1 the point (1, 1, 1) moves to (2, 3, 4), and with w = 0 it stays. Only three
        // floats are written, so the 42 in the fourth must survive.
        MathUtil::transformVec4(t.m, 1, 1, 1, c.w, out);
        EXPECT_EQ(out[0], c.x);
        EXPECT_EQ(out[1], c.y);
        EXPECT_EQ(out[2], c.z);
        EXPECT_EQ(out[3], 42.0f);
    }
}

TEST(MathUtil, SmoothAndLerp) {
    struct Case {
        float start, target, elapsed, rise, fall, expected;
    };
    // The value covers elapsed / (elapsed + response) of the way: 10 * 1 / (1 + 1) = 5. A zero,
    // negative or NaN time changes nothing, and a response of 0 jumps to the target.
    const Case fourArgument[] = {
        {0, 10, 1, 1, 0, 5}, {0, 10, 0, 1, 0, 0}, {0, 10, -1, 1, 0, 0}, {0, 10, NAN, 1, 0, 0}, {0, 10, 1, 0, 0, 10},
    };
    for (const Case& c : fourArgument) {
        float x = c.start;
        MathUtil::smooth(&x, c.target, c.elapsed, c.rise);
        EXPECT_EQ(x, c.expected) << "elapsed " << c.elapsed << " response " << c.rise;
    }
    // The rise time counts when the target lies above the value and the fall time when it lies
    // below. With rise 0 and fall 1, going up arrives at once at 10, while going down from 10 gets
    // halfway, to 5.
    const Case fiveArgument[] = {
        {0, 10, 1, 0, 1, 10},
        {10, 0, 1, 0, 1, 5},
        {5, 5, 1, 0, 1, 5},
        {0, 10, 0, 0, 1, 0},
    };
    for (const Case& c : fiveArgument) {
        float x = c.start;
        MathUtil::smooth(&x, c.target, c.elapsed, c.rise, c.fall);
        EXPECT_EQ(x, c.expected) << c.start << " towards " << c.target;
    }
    EXPECT_EQ(MathUtil::lerp(2, 4, 0.5f), 3.0f);
    // The factor is not clamped to 1: 2 + (4 - 2) * 2 = 6 lies beyond the end value.
    EXPECT_EQ(MathUtil::lerp(2, 4, 2.0f), 6.0f);
    EXPECT_FALSE(MathUtil::isNeon32Enabled() || MathUtil::isNeon64Enabled());
}

TEST(MathUtilDeathTest, SmoothNeedsAValue) {
    EXPECT_DEATH(MathUtil::smooth(nullptr, 1, 1, 1), "assertion failed: x");
    EXPECT_DEATH(MathUtil::smooth(nullptr, 1, 1, 1, 1), "assertion failed: x");
}
