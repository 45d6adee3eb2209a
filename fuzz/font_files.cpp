// Feeds arbitrary bytes to FreeType as a font file, the way the engine loads one: the file utilities
// hand the bytes over (here from memory, under one name) and FontFreeType makes the face. By the
// input's length: most inputs are read at 20 points, one in thirty-two at 10 points outlined (line
// height, ascender, family, the kerning of a fixed short text and its glyphs, rendered onto a page as
// the atlas does); three of four plain ones render only three of the glyphs, by the length which.
// One input in a hundred and twenty-eight, by a hash of all its bytes, instead lays the text out in a
// label at one of those sizes, through FontAtlasCache and the atlas's glyph placement. The costly
// ones are rarer: under the sanitizers a stroked glyph costs several plain ones, and a label some
// sixty plain inputs (its atlas opens a page for every glyph of a corrupt font that is nearly a page
// large). The hash, which every mutation changes, keeps the mutants of a label's input from all
// being labels in turn, as a length did.
//
// Checked: a positive line height, glyph bitmaps within the engine's size bound, the laid-out size and
// every letter's place finite, every drawn glyph's slot on an existing page, and nothing (atlas, font,
// cached file bytes) left once the fonts and labels are gone.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/FuzzFlags.h"
#include "tern/base/AutoreleasePool.h"
#include "tern/base/Data.h"
#include "tern/base/Log.h"
#include "tern/base/UTF8.h"
#include "tern/math/ternGeometry.h"
#include "tern/platform/linux/FileUtilsLinux.h"
#include "tern/renderer/TextureBackend.h"
#include "tern/text/FontAtlas.h"
#include "tern/text/FontAtlasCache.h"
#include "tern/text/FontFreeType.h"
#include "tern/text/Label.h"
#include "tools/support/NullTextureBackend.h"

namespace {

const char* const kFontName = "fuzz-input.ttf";
// A kerned pair, a line break, letters outside ASCII and one (the ideograph) that few fonts have.
const char* const kText = "AV To\n\xc3\x85\xce\xa9\xd0\xb6\xe4\xb8\xad";
constexpr float kPlainSize = 20;
constexpr float kOutlinedSize = 10;
constexpr long kMaxGlyphSide = 2048;  // FontFreeType refuses larger glyphs

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "fuzz_font_files: %s\n", what);
        std::abort();
    }
}

// The file utilities of the engine, with the current input served under kFontName.
class InputFontFiles : public tern::FileUtilsLinux {
public:
    const uint8_t* bytes = nullptr;
    size_t size = 0;

    bool isFileExist(const std::string& name) const override {
        return name == kFontName || FileUtilsLinux::isFileExist(name);
    }
    tern::Data getDataFromFile(const std::string& name) override {
        if (name != kFontName) return FileUtilsLinux::getDataFromFile(name);
        tern::Data data;
        data.copy(bytes, int64_t(size));
        return data;
    }
};

InputFontFiles* files = nullptr;
std::u16string textUnits;
// One atlas page, two bytes a pixel (an outlined font's), written over by every input.
std::vector<unsigned char> page(size_t(512) * 512 * 2);

// Renders `count` of the text's glyphs from the `first`, wrapping round.
void readGlyphs(float fontSize, int outline, size_t first, size_t count) {
    tern::FontFreeType* font =
        tern::FontFreeType::create(kFontName, fontSize, tern::GlyphCollection::DYNAMIC, nullptr, false, outline);
    if (!font) return;
    check(font->getFontMaxHeight() > 0, "line height not positive");
    (void)font->getFontAscender();
    if (const char* family = font->getFontFamily()) (void)std::string(family);
    int letters = 0;
    delete[] font->getHorizontalKerningForTextUTF16(textUnits, letters);

    const long pageSide = tern::FontAtlas::CacheTextureWidth;
    int x = 0;
    for (size_t i = 0; i < count; ++i) {
        const char16_t unit = textUnits[(first + i) % textUnits.size()];
        long width = 0, height = 0;
        int advance = 0;
        tern::Rect box;
        unsigned char* bitmap = font->getGlyphBitmap(unit, width, height, box, advance);
        if (!bitmap || width <= 0 || height <= 0) continue;
        check(width <= kMaxGlyphSide && height <= kMaxGlyphSide, "glyph bitmap past the size bound");
        // As the atlas: a glyph larger than a page is not drawn, and an outlined one is then freed here.
        if (width > pageSide || height > pageSide) {
            if (outline > 0) delete[] bitmap;
            continue;
        }
        // Partly off the page at times: the copy clips.
        font->renderCharAt(page.data(), x, int(unit % 64) - 32, bitmap, width, height);
        x = (x + int(width) + 1) % int(pageSide);
    }
    font->release();
}

void checkAtlas(tern::FontAtlas* atlas) {
    const float pageWidth = float(tern::FontAtlas::CacheTextureWidth);
    const float pageHeight = float(tern::FontAtlas::CacheTextureHeight);
    for (const auto& [unit, letter] : atlas->getLetterDefinitions()) {
        if (!letter.validDefinition || letter.width <= 0 || letter.height <= 0) continue;
        check(std::isfinite(letter.U) && std::isfinite(letter.V), "glyph slot at infinity");
        check(letter.U >= 0 && letter.V >= 0, "glyph slot before the page");
        check(letter.U + letter.width <= pageWidth && letter.V + letter.height <= pageHeight,
              "glyph slot past the page");
        check(atlas->getTexture(letter.textureID) != nullptr, "glyph on a page that does not exist");
    }
}

void layOut(const tern::TTFConfig& config) {
    tern::Label* label = tern::Label::createWithTTF(config, kText);
    if (!label) return;
    const tern::Size& laidOut = label->getContentSize();
    check(std::isfinite(laidOut.width) && std::isfinite(laidOut.height), "label size not finite");
    check(laidOut.width >= 0 && laidOut.height >= 0, "negative label size");
    for (const auto& letter : label->getLettersInfo())
        check(std::isfinite(letter.positionX) && std::isfinite(letter.positionY), "letter placed at infinity");
    if (tern::FontAtlas* atlas = label->getFontAtlas()) checkAtlas(atlas);
}

uint32_t hashOf(const uint8_t* data, size_t size) {
    uint32_t hash = 2166136261u;
    for (size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 16777619u;
    return hash;
}

}  // namespace

// Faces, glyph slots and atlases are made anew for every input: with the default quarantine of 256 MB
// each lands on pages never touched, and the faults cost more than the input. 16 MB still holds the
// frees of many inputs for the use-after-free checks.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=16"; }

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    addDefaultFuzzFlags(argc, argv, {"-max_len=8192"});
    static tern::tools::NullTextureBackend backend;
    tern::TextureBackend::set(&backend);
    tern::setLogEnabled(false);
    files = new InputFontFiles();
    files->init();
    tern::FileUtils::setDelegate(files);
    (void)tern::StringUtils::UTF8ToUTF16(kText, textUnits);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    files->bytes = data;
    files->size = size;
    const uint32_t hash = hashOf(data, size);
    if (hash % 128 == 0) {
        if (hash % 256 == 0)
            layOut(tern::TTFConfig(kFontName, kPlainSize));
        else
            layOut(tern::TTFConfig(kFontName, kOutlinedSize, tern::GlyphCollection::DYNAMIC, nullptr, false, 1));
        tern::PoolManager::getInstance()->getCurrentPool()->clear();
        check(tern::FontAtlasCache::getAtlasCount() == 0, "an atlas outlived its labels");
    } else if (size % 32 == 16) {
        readGlyphs(kOutlinedSize, 1, 0, textUnits.size());
    } else {
        readGlyphs(kPlainSize, 0, size / 4, size % 4 == 1 ? textUnits.size() : 3);
    }
    check(tern::FontFreeType::getCachedFontDataReferenceCount(kFontName) == 0, "the font file stayed cached");
    return 0;
}
