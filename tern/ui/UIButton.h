#pragma once
// tern::ui::Button, a touchable widget drawn from up to three images (normal, pressed, disabled), each
// held by a nine-slice sprite, with an optional centred title label in a system, TrueType or bitmap
// font and a zoom while pressed. Touch handling and callbacks are the widget's. Main thread only.
#include <string>

#include "tern/base/ObjectFactory.h"
#include "tern/platform/TextTypes.h"
#include "tern/ui/UIWidget.h"

namespace tern {

class Label;
class SpriteFrame;

namespace ui {

class Scale9Sprite;

class Button : public Widget {
public:
    // Which kind of font the title uses.
    enum class TitleFontKind { SYSTEM, TTF, BMFONT };

    static Button* create();
    static Button* create(const std::string& normalImage, const std::string& selectedImage = "",
                          const std::string& disableImage = "", TextureResType texType = TextureResType::LOCAL);
    static Ref* createInstance();

    ~Button() override;
    std::string getDescription() const override;

    // An empty name clears that state's image.
    void loadTextures(const std::string& normal, const std::string& selected, const std::string& disabled,
                      TextureResType texType = TextureResType::LOCAL);
    void loadTextureNormal(const std::string& normal, TextureResType texType = TextureResType::LOCAL);
    void loadTexturePressed(const std::string& selected, TextureResType texType = TextureResType::LOCAL);
    void loadTextureDisabled(const std::string& disabled, TextureResType texType = TextureResType::LOCAL);
    void loadTextureNormal(SpriteFrame* normalSpriteFrame);
    void loadTexturePressed(SpriteFrame* pressedSpriteFrame);
    void loadTextureDisabled(SpriteFrame* disabledSpriteFrame);
    void resetNormalRender();
    void resetPressedRender();
    void resetDisabledRender();

    // Cap insets are kept inside their image and apply while nine-slicing is on.
    void setCapInsets(const Rect& capInsets);
    void setCapInsetsNormalRenderer(const Rect& capInsets);
    const Rect& getCapInsetsNormalRenderer() const { return _capInsetsNormal; }
    void setCapInsetsPressedRenderer(const Rect& capInsets);
    const Rect& getCapInsetsPressedRenderer() const { return _capInsetsPressed; }
    void setCapInsetsDisabledRenderer(const Rect& capInsets);
    const Rect& getCapInsetsDisabledRenderer() const { return _capInsetsDisabled; }
    virtual void setScale9Enabled(bool enable);
    bool isScale9Enabled() const { return _scale9Enabled; }

    // The pressed image zooms by the zoom scale (the image-less button always does).
    void setPressedActionEnabled(bool enabled) { _pressedActionEnabled = enabled; }
    void setZoomScale(float scale) { _zoomScale = scale; }
    float getZoomScale() const { return _zoomScale; }

    // The title; setters create it on first use.
    void setTitleText(const std::string& text);
    std::string getTitleText() const;
    void setTitleColor(const Color3B& color);
    Color3B getTitleColor() const;
    // Whole points (truncated).
    void setTitleFontSize(float size);
    float getTitleFontSize() const { return float(_fontSize); }
    // An existing ".fnt" file gives a bitmap font, another existing file a TrueType font, anything else
    // a system font name.
    void setTitleFontName(const std::string& fontName);
    std::string getTitleFontName() const;
    void setTitleAlignment(TextHAlignment hAlignment);
    void setTitleAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment);
    Label* getTitleRenderer() const { return _titleRenderer; }

    Scale9Sprite* getRendererNormal() const { return _buttonNormalRenderer; }
    Scale9Sprite* getRendererClicked() const { return _buttonClickedRenderer; }
    Scale9Sprite* getRendererDisabled() const { return _buttonDisabledRenderer; }
    ResourceData getNormalFile();
    ResourceData getPressedFile();
    ResourceData getDisabledFile();
    virtual Size getNormalTextureSize() const { return _normalTextureSize; }
    // Per dimension the larger of the title's and the normal image's size.
    virtual Size getNormalSize() const;

    void ignoreContentAdaptWithSize(bool ignore) override;
    Size getVirtualRendererSize() const override;
    Node* getVirtualRenderer() override;

    bool init() override;
    virtual bool init(const std::string& normalImage, const std::string& selectedImage = "",
                      const std::string& disableImage = "", TextureResType texType = TextureResType::LOCAL);

    static ObjectFactory::TInfo __Type;

protected:
    Button();

    void initRenderer() override;
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;
    void onSizeChanged() override;
    void adaptRenderers() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;

    void createTitleRenderer();
    void setupNormalTexture(bool textureLoaded);
    void setupPressedTexture(bool textureLoaded);
    void setupDisabledTexture(bool textureLoaded);
    void updateContentSize();
    void centerTitle();

    Scale9Sprite* _buttonNormalRenderer = nullptr;  // protected children
    Scale9Sprite* _buttonClickedRenderer = nullptr;
    Scale9Sprite* _buttonDisabledRenderer = nullptr;
    Label* _titleRenderer = nullptr;  // protected child, made on first use
    float _zoomScale = 0.1f;
    bool _prevIgnoreSize = true;
    bool _scale9Enabled = false;
    bool _pressedActionEnabled = false;
    Rect _capInsetsNormal;
    Rect _capInsetsPressed;
    Rect _capInsetsDisabled;
    Size _normalTextureSize;
    Size _pressedTextureSize;
    Size _disabledTextureSize;
    bool _normalTextureLoaded = false;
    bool _pressedTextureLoaded = false;
    bool _disabledTextureLoaded = false;
    bool _normalTextureAdaptDirty = true;
    bool _pressedTextureAdaptDirty = true;
    bool _disabledTextureAdaptDirty = true;
    std::string _normalFileName;
    std::string _clickedFileName;
    std::string _disabledFileName;
    TextureResType _normalTexType = TextureResType::LOCAL;
    TextureResType _pressedTexType = TextureResType::LOCAL;
    TextureResType _disabledTexType = TextureResType::LOCAL;
    int _fontSize = 10;
    TitleFontKind _titleFontKind = TitleFontKind::SYSTEM;
    std::string _fontName;
};

}  // namespace ui
}  // namespace tern
