// The property lists that describe char-map fonts, label atlases, the engine's configuration and the
// levels' speeches, as anyone could have edited them. The first byte picks the reader, the rest is
// the list. Char maps name their image beside the list: a name is kept to letters, digits and dots,
// inside a scratch folder holding one 64 x 32 image, "glyphs.png"; textures go to a backend that
// calls no GL.
//
// Checks beyond the sanitizers: a char-map font's letters are cells of the size it asked for, inside
// the image, no more than the cap; a label atlas draws no more quads than it holds, measures its text
// by what it draws, with finite texture coordinates; the configuration's integer settings stay
// numbers; a speech walks its level's lines in order, each read back as the list has it, and stops.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/models/SpeechModel.h"
#include "tern/base/AutoreleasePool.h"
#include "tern/base/Log.h"
#include "tern/base/Value.h"
#include "tern/platform/Configuration.h"
#include "tern/platform/FileUtils.h"
#include "tern/platform/Image.h"
#include "tern/renderer/Texture2D.h"
#include "tern/renderer/TextureAtlas.h"
#include "tern/renderer/TextureBackend.h"
#include "tern/scene/Director.h"
#include "tern/text/FontAtlas.h"
#include "tern/text/FontCharMap.h"
#include "tern/text/LabelAtlas.h"
#include "tools/support/NullTextureBackend.h"

namespace {

tern::tools::NullTextureBackend backend;

constexpr int kImageWidth = 64;
constexpr int kImageHeight = 32;

void check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "property_lists: %s\n", what);
        std::abort();
    }
}

// In memory where the system has such a folder: rewriting a file on a disk's file system each input
// costs a flush to the disk (ext4 writes a truncated file out on its close).
const std::string& folder() {
    static const std::string path = [] {
        std::error_code error;
        const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", error)
                                               ? std::filesystem::path("/dev/shm")
                                               : std::filesystem::temp_directory_path();
        return (base / ("property_lists_" + std::to_string(::getpid()))).string() + "/";
    }();
    return path;
}

std::string writeList(const uint8_t* data, size_t size) {
    const std::string path = folder() + "list.plist";
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    return path;
}

void tameTextureName(tern::ValueMap& description) {
    auto name = description.find("textureFilename");
    if (name == description.end() || name->second.getType() != tern::Value::Type::STRING) return;
    std::string safe;
    for (char c : name->second.asString()) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.') safe += c;
    }
    name->second = tern::Value(safe);
}

void charMapFont(const uint8_t* data, size_t size) {
    tern::ValueMap description =
        tern::FileUtils::getInstance()->getValueMapFromData(reinterpret_cast<const char*>(data), int(size));
    tameTextureName(description);
    tern::FontCharMap* font = tern::FontCharMap::createWithDescription(description, folder() + "list.plist");
    if (!font) return;
    tern::FontAtlas* atlas = font->createFontAtlas();
    if (!atlas) return;
    const tern::FontAtlas::LetterDefinitions& letters = atlas->getLetterDefinitions();
    check(letters.size() <= 65536, "more letters than the cap");
    const float cellHeight = atlas->getLineHeight();
    for (const auto& [code, letter] : letters) {
        check(letter.height == cellHeight && letter.width > 0, "a letter of another size than its cell");
        check(letter.U >= 0 && letter.V >= 0 && letter.U + letter.width <= kImageWidth &&
                  letter.V + letter.height <= kImageHeight,
              "a letter outside the image");
    }
    atlas->release();
}

void labelAtlas(const uint8_t* data, size_t size) {
    const tern::ValueMap description =
        tern::FileUtils::getInstance()->getValueMapFromData(reinterpret_cast<const char*>(data), int(size));
    tern::ValueMap tamed = description;
    tameTextureName(tamed);
    tern::LabelAtlas* label = tern::LabelAtlas::create();
    if (!label->initWithDescription("0123456789 :;<=>?@ AZaz\x7f\x80\xff", tamed, folder() + "list.plist")) return;
    for (const char* text : {"", "a much longer text than the first one, to grow the atlas", "12"}) {
        label->setString(text);
        tern::TextureAtlas* quads = label->getTextureAtlas();
        check(quads && label->getQuadsToDraw() <= quads->getCapacity(), "more quads drawn than held");
        check(label->getContentSize().width == float(label->getQuadsToDraw() * label->getItemWidth()),
              "the width is not what is drawn");
        for (int64_t i = 0; i < label->getQuadsToDraw(); ++i) {
            const tern::V3F_C4B_T2F_Quad& quad = quads->getQuads()[i];
            for (const tern::Tex2F& uv : {quad.topLeft.texCoord, quad.bottomRight.texCoord})
                check(std::isfinite(uv.u) && std::isfinite(uv.v), "a texture coordinate is not finite");
        }
    }
}

void configuration(const uint8_t* data, size_t size) {
    const std::string path = writeList(data, size);
    tern::Configuration* configuration = tern::Configuration::getInstance();
    configuration->loadConfigFile(path);
    for (const char* key : {"tern.3d.max_dir_light_in_shader", "tern.3d.max_point_light_in_shader",
                            "tern.3d.max_spot_light_in_shader", "tern.3d.animate_quality"}) {
        const tern::Value::Type type = configuration->getValue(key).getType();
        check(type == tern::Value::Type::NONE || type < tern::Value::Type::VECTOR,
              "an integer setting holds a container");
    }
    tern::Configuration::destroyInstance();
}

void speeches(const uint8_t* data, size_t size) {
    const std::string path = writeList(data, size);
    const tern::ValueMap lists = tern::FileUtils::getInstance()->getValueMapFromFile(path);
    std::vector<int> levels = {0, -1};
    for (const auto& [key, value] : lists) {
        if (key.rfind("level_", 0) != 0 || levels.size() >= 8) continue;
        levels.push_back(int(std::strtol(key.c_str() + 6, nullptr, 10)));
    }
    SpeechModel model(path);
    for (int level : levels) {
        auto list = lists.find("level_" + std::to_string(level));
        const bool hasLines = list != lists.end() && list->second.getType() == tern::Value::Type::VECTOR &&
                              !list->second.asValueVector().empty();
        model.startSpeech(7, level);
        check(model.hasSpeech() == hasLines, "a speech started without lines, or none with them");
        if (!hasLines) continue;
        const tern::ValueVector& lines = list->second.asValueVector();
        check(model.getMaxSpeechIndex() == int(lines.size()) && model.getCurrentSpeekerUID() == 7,
              "the speech is not its level's");
        size_t at = 0;
        do {
            check(model.getCurrentSpeechIndex() == int(at), "a line skipped");
            const tern::Value& line = lines[at++];
            const std::string expected = line.getType() == tern::Value::Type::STRING ? line.asString() : "";
            check(model.getCurrentSpeechText() == expected, "a line reads otherwise");
        } while (model.nextSpeech());
        check(at == lines.size(), "the speech ended before its last line");
        model.stopSpeech();
        check(!model.hasSpeech() && model.getCurrentSpeechText().empty(), "the speech did not stop");
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    tern::setLogEnabled(false);
    tern::Director::getInstance();
    tern::TextureBackend::set(&backend);
    std::filesystem::create_directories(folder());
    std::atexit([] {
        std::error_code error;
        std::filesystem::remove_all(folder(), error);
    });
    std::vector<unsigned char> pixels(size_t(kImageWidth * kImageHeight * 4), 0xff);
    tern::Image image;
    if (!image.initWithRawData(pixels.data(), ssize_t(pixels.size()), kImageWidth, kImageHeight, 8) ||
        !image.saveToFile(folder() + "glyphs.png", false)) {
        std::fprintf(stderr, "property_lists: cannot write the scratch image\n");
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    switch (data[0] % 4) {
    case 0:
        charMapFont(data + 1, size - 1);
        break;
    case 1:
        labelAtlas(data + 1, size - 1);
        break;
    case 2:
        configuration(data + 1, size - 1);
        break;
    default:
        speeches(data + 1, size - 1);
        break;
    }
    tern::PoolManager::getInstance()->getCurrentPool()->clear();
    return 0;
}
