// Matrix product and point transform: the Mat4 entry points against the four-lane kernel and its
// single-lane twin, on the same operands.
#include <benchmark/benchmark.h>

#include "tern/math/Mat4.h"
#include "tern/math/MathUtil.h"

using namespace tern;

namespace {

// Fills matrices with fixed, evenly spaced values (seed 1 gives 1 to 4.75) and times
// multiplication and transformation through several routes, so that differences come from the
// route and not the data. Each loop passes an input through DoNotOptimize first, so the compiler
// must assume it changed and cannot compute the product once outside the loop; doing the same with
// the result keeps the work from being dropped.
Mat4 sampleMatrix(float seed) {
    Mat4 m;
    for (int i = 0; i < 16; ++i) m.m[i] = seed + 0.25f * float(i);
    return m;
}

void BM_Mat4Multiply(benchmark::State& state) {
    Mat4 a = sampleMatrix(1.0f), b = sampleMatrix(-2.0f), dst;
    for (auto _ : state) {
        benchmark::DoNotOptimize(a);
        Mat4::multiply(a, b, &dst);
        benchmark::DoNotOptimize(dst);
    }
}
BENCHMARK(BM_Mat4Multiply);

#ifdef TN_MATH_SSE
// Built and registered only where TN_MATH_SSE is defined, so other builds report no four-lane
// rows.
void BM_KernelMultiplyFourLane(benchmark::State& state) {
    Mat4 a = sampleMatrix(1.0f), b = sampleMatrix(-2.0f), dst;
    // Each __m128 covers four consecutive floats, so la[1] is a.m[4] to a.m[7]. Access through
    // these pointers requires the arrays to lie on 16-byte boundaries.
    auto* la = reinterpret_cast<const __m128*>(a.m);
    auto* lb = reinterpret_cast<const __m128*>(b.m);
    auto* ld = reinterpret_cast<__m128*>(dst.m);
    for (auto _ : state) {
        benchmark::DoNotOptimize(a);
        MathUtil::multiplyMatrix(la, lb, ld);
        benchmark::DoNotOptimize(dst);
    }
}
BENCHMARK(BM_KernelMultiplyFourLane);
#endif

void BM_KernelMultiplySingleLane(benchmark::State& state) {
    Mat4 a = sampleMatrix(1.0f), b = sampleMatrix(-2.0f), dst;
    for (auto _ : state) {
        benchmark::DoNotOptimize(a);
        // Takes plain float pointers, so it needs no SSE types and runs on every build.
        MathUtilC::multiplyMatrix(a.m, b.m, dst.m);
        benchmark::DoNotOptimize(dst);
    }
}
BENCHMARK(BM_KernelMultiplySingleLane);

void BM_Mat4TransformPoint(benchmark::State& state) {
    Mat4 m = sampleMatrix(0.5f);
    Vec3 p(1, 2, 3), dst;
    for (auto _ : state) {
        benchmark::DoNotOptimize(p);
        m.transformPoint(p, &dst);
        benchmark::DoNotOptimize(dst);
    }
}
BENCHMARK(BM_Mat4TransformPoint);

void BM_Mat4TransformVec4(benchmark::State& state) {
    Mat4 m = sampleMatrix(0.5f);
    // The same coordinates as the point benchmark, with w written out as 1.
    Vec4 v(1, 2, 3, 1), dst;
    for (auto _ : state) {
        benchmark::DoNotOptimize(v);
        m.transformVector(v, &dst);
        benchmark::DoNotOptimize(dst);
    }
}
BENCHMARK(BM_Mat4TransformVec4);

#ifdef TN_MATH_SSE
void BM_KernelTransformFourLane(benchmark::State& state) {
    Mat4 m = sampleMatrix(0.5f);
    Vec4 v(1, 2, 3, 1), dst;
    auto* lm = reinterpret_cast<const __m128*>(m.m);
    for (auto _ : state) {
        benchmark::DoNotOptimize(v);
        // Viewing a Vec4 as one __m128 relies on it being exactly four packed floats, aligned to
        // 16 bytes.
        MathUtil::transformVec4(lm, reinterpret_cast<const __m128&>(v), reinterpret_cast<__m128&>(dst));
        benchmark::DoNotOptimize(dst);
    }
}
BENCHMARK(BM_KernelTransformFourLane);
#endif

void BM_KernelTransformSingleLane(benchmark::State& state) {
    Mat4 m = sampleMatrix(0.5f);
    Vec4 v(1, 2, 3, 1), dst;
    for (auto _ : state) {
        benchmark::DoNotOptimize(v);
        // The address of x stands for the whole vector, which relies on y, z and w following it
        // directly in memory.
        MathUtilC::transformVec4(m.m, &v.x, &dst.x);
        benchmark::DoNotOptimize(dst);
    }
}
BENCHMARK(BM_KernelTransformSingleLane);

}  // namespace
