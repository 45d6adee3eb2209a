// Image decoding speed: a 1024 x 1024 RGBA PNG (a gradient with some noise, so it compresses like a
// sprite sheet rather than a flat fill), decoded from memory as the texture cache does; and the
// conversion of the result to a 16-bit texture format.
#include <benchmark/benchmark.h>
#include <png.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "tern/platform/Image.h"
#include "tern/renderer/Texture2D.h"

namespace {

// Builds one PNG in memory and times two stages of turning it into texture data. The PNG is
// generated and encoded on first use and then shared, so neither cost falls inside a timed loop.
// The decode benchmark repeats the whole decode on a fresh image each pass, while the conversion
// benchmark decodes once up front and repeats only the pixel conversion.
constexpr int kSide = 1024;

std::vector<unsigned char> makePng() {
    std::vector<unsigned char> rgba(size_t(kSide) * kSide * 4);
    uint32_t noise = 1;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            // Unsigned arithmetic wraps at 32 bits and the seed is fixed, so every run produces
            // the same pixels.
            noise = noise * 1664525u + 1013904223u;
            unsigned char* p = &rgba[(size_t(y) * kSide + size_t(x)) * 4];
            p[0] = static_cast<unsigned char>(x / 4);
            p[1] = static_cast<unsigned char>(y / 4);
            // The top three bits add 0 to 7. Near the far corner the sum passes 255 and the cast
            // wraps it: 2046 / 8 + 7 = 262 is stored as 6.
            p[2] = static_cast<unsigned char>(uint32_t(x + y) / 8 + (noise >> 29));
            p[3] = static_cast<unsigned char>(((x / 64 + y / 64) % 2) ? 255 : 128);
        }
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = kSide;
    image.height = kSide;
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With a null buffer libpng only reports the size needed; the second call writes the data and
    // updates size, to which the vector is then cut.
    png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr);
    std::vector<unsigned char> png(size);
    png_image_write_to_memory(&image, png.data(), &size, 0, rgba.data(), 0, nullptr);
    png.resize(size);
    return png;
}

const std::vector<unsigned char>& samplePng() {
    static const std::vector<unsigned char> png = makePng();
    return png;
}

void BM_DecodePng1024(benchmark::State& state) {
    const auto& png = samplePng();
    for (auto _ : state) {
        auto* image = new tern::Image();
        if (!image->initWithImageData(png.data(), ssize_t(png.size()))) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(image->getData());
        image->release();
    }
    // Counts decoded pixels, 4 MiB per pass, not the compressed input.
    state.SetBytesProcessed(int64_t(state.iterations()) * kSide * kSide * 4);
    state.counters["png_bytes"] = double(png.size());
}
BENCHMARK(BM_DecodePng1024)->Unit(benchmark::kMillisecond);

void BM_ConvertRgba8888ToRgba4444(benchmark::State& state) {
    auto* image = new tern::Image();
    if (!image->initWithImageData(samplePng().data(), ssize_t(samplePng().size()))) {
        state.SkipWithError("decode failed");
        image->release();
        return;
    }
    for (auto _ : state) {
        unsigned char* out = nullptr;
        ssize_t outLen = 0;
        tern::Texture2D::convertDataToFormat(image->getData(), image->getDataLen(), image->getRenderFormat(),
                                             tern::Texture2D::PixelFormat::RGBA4444, &out, &outLen);
        benchmark::DoNotOptimize(out);
        // Each pass receives a new malloc buffer, so its allocation and release are part of the
        // measured time.
        std::free(out);
    }
    // The rate is based on the source bytes, not on the smaller 16-bit output.
    state.SetBytesProcessed(int64_t(state.iterations()) * image->getDataLen());
    image->release();
}
BENCHMARK(BM_ConvertRgba8888ToRgba4444)->Unit(benchmark::kMillisecond);

}  // namespace
