// The director's statistics drawn with character-map labels from the glyph image compiled into the
// program (tools/generate/make-stats-glyphs.cpp writes it), so that no font file is needed.
#include <memory>

#include "tern/base/Log.h"
#include "tern/base/RefPtr.h"
#include "tern/platform/FileUtils.h"
#include "tern/platform/Image.h"
#include "tern/renderer/Texture2D.h"
#include "tern/renderer/TextureCache.h"
#include "tern/scene/Director.h"
#include "tern/scene/StatsLabels.h"
#include "tern/text/LabelAtlas.h"
#include "tern/text/StatsGlyphsInternal.h"

namespace tern {

int tn_fps_images_len() { return int(sizeof(tn_fps_images_png)); }

// The pointer refers to data compiled into the program, so the caller neither frees nor changes
// it.
void getFPSImageData(const unsigned char** data, long* length) {
    *data = tn_fps_images_png;
    *length = tn_fps_images_len();
}

namespace {

constexpr const char* kTextureKey = "/tn_fps_images";
constexpr int kItemWidth = 12;
constexpr int kItemHeight = 32;

class StatsLabelsAtlas : public StatsLabels {
public:
    ~StatsLabelsAtlas() override = default;

    // Also serves as a rebuild: when labels exist, their texts are carried over to the new ones;
    // otherwise the placeholders are shown. A false return leaves no labels behind, so isBuilt()
    // is then false.
    bool build(float contentScaleFactor, const Vec2& origin) override {
        std::string texts[3] = {"00.0", "000", "00000"};
        TextureCache* cache = Director::getInstance()->getTextureCache();
        if (_labels[0]) {
            // The texts are read before the labels are dropped, and the labels go before the cache
            // entry, so the old labels no longer hold the texture when the key is removed. With
            // the key gone, addImage below cannot answer with the old texture.
            for (int i = 0; i < 3; ++i) texts[i] = _labels[i]->getString();
            for (auto& label : _labels) label = nullptr;
            if (cache) cache->removeTextureForKey(kTextureKey);
            FileUtils::getInstance()->purgeCachedEntries();
        }
        if (!cache) return false;

        // Sixteen bits a pixel are plenty for the glyphs.
        const Texture2D::PixelFormat oldFormat = Texture2D::getDefaultAlphaPixelFormat();
        // The default format is shared by the whole program, so every return below this line puts
        // the old one back.
        Texture2D::setDefaultAlphaPixelFormat(Texture2D::PixelFormat::RGBA4444);
        const unsigned char* data = nullptr;
        long length = 0;
        getFPSImageData(&data, &length);
        auto image = RefPtr<Image>::adopt(new Image());
        Texture2D* texture = nullptr;
        if (image->initWithImageData(data, length)) texture = cache->addImage(image.get(), kTextureKey);
        if (!texture) {
            log("%s", "Fails: init fps_images");
            Texture2D::setDefaultAlphaPixelFormat(oldFormat);
            return false;
        }

        // The labels ignore the content scale factor and are laid out in pixels; at a factor of 2
        // they are drawn at 0.5 to fit.
        const float scale = 1.0f / contentScaleFactor;
        for (int i = 0; i < 3; ++i) {
            LabelAtlas* label = LabelAtlas::create();
            label->setIgnoreContentScaleFactor(true);
            // The glyph cells start at '.', so '0', two codes later, is cell 2 and begins 24
            // pixels from the left.
            if (!label->initWithString(texts[i], texture, kItemWidth, kItemHeight, '.')) {
                log("%s", "Fails: init fps_images");
                for (auto& made : _labels) made = nullptr;
                Texture2D::setDefaultAlphaPixelFormat(oldFormat);
                return false;
            }
            label->setScale(scale);
            _labels[i] = label;
        }
        Texture2D::setDefaultAlphaPixelFormat(oldFormat);

        // Cut to a whole number: a factor of 1.5 gives 14, not 14.67.
        const float spacing = float(int(22.0f / contentScaleFactor));
        _labels[2]->setPosition(origin + Vec2(0, spacing * 2));
        _labels[1]->setPosition(origin + Vec2(0, spacing));
        _labels[0]->setPosition(origin);
        return true;
    }

    bool isBuilt() const override { return _labels[0] && _labels[1] && _labels[2]; }
    // The three setters and visit() use the labels unchecked, so build() must have succeeded
    // first; the getters return an empty string instead.
    void setFrameRateText(const std::string& text) override { _labels[0]->setString(text); }
    void setDrawCallsText(const std::string& text) override { _labels[1]->setString(text); }
    void setVerticesText(const std::string& text) override { _labels[2]->setString(text); }
    std::string getFrameRateText() const override { return _labels[0] ? _labels[0]->getString() : ""; }
    std::string getDrawCallsText() const override { return _labels[1] ? _labels[1]->getString() : ""; }
    std::string getVerticesText() const override { return _labels[2] ? _labels[2]->getString() : ""; }

    void visit(Renderer* renderer) override {
        for (int i = 2; i >= 0; --i) _labels[i]->visit(renderer, Mat4::IDENTITY, 0);
    }

private:
    RefPtr<LabelAtlas> _labels[3];  // frame rate, draw calls, vertices
};

StatsLabels* makeStatsLabels() { return new StatsLabelsAtlas(); }

}  // namespace

// Linked into every program that links the engine (tern/CMakeLists.txt).
extern "C" void ternInstallStatsLabels() { Director::setStatsLabelsFactory(&makeStatsLabels); }

namespace {
struct InstallStatsLabels {
    // Runs during static initialisation, which registers the factory without a call from the
    // program.
    InstallStatsLabels() { ternInstallStatsLabels(); }
} s_installStatsLabels;
}  // namespace

}  // namespace tern
