#pragma once
// tern::Label, the engine's text node. It draws UTF-8 text in one of four ways: with the glyphs of a
// TrueType font rendered into the pages of a shared font atlas, with a bitmap font (BMFont), with a
// fixed-grid character map, or through the platform's system-font renderer (the whole text in one
// texture). Atlas labels lay their text out in a box (wrapping by word or by letter, alignment, the
// overflow modes NONE, CLAMP, SHRINK and RESIZE_HEIGHT), write one quad per letter into one sprite
// batch per atlas page and draw everything with one render command.
//
// Setters only mark the label dirty; the layout runs once, lazily, at the next visit, size query or
// letter query. Labels listen for the font atlas purge and reset events and rebuild their letters.
// Main thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tern/base/RefPtr.h"
#include "tern/base/Vector.h"
#include "tern/math/Mat4.h"
#include "tern/math/ternTypes.h"
#include "tern/platform/TextTypes.h"
#include "tern/renderer/CustomCommand.h"
#include "tern/renderer/QuadCommand.h"
#include "tern/scene/Node.h"
#include "tern/scene/Protocols.h"

namespace tern {

class DrawNode;
class EventCustom;
class EventListenerCustom;
class FontAtlas;
struct FontLetterDefinition;
class GLProgram;
class Sprite;
class SpriteBatchNode;
class Texture2D;

class Label : public Node, public LabelProtocol, public BlendProtocol {
public:
    enum class Overflow {
        NONE = 0,           // text may leave the box
        CLAMP = 1,          // letters outside the box are cut away
        SHRINK = 2,         // the font size goes down until the text fits
        RESIZE_HEIGHT = 3,  // the box height follows the text; wrapping forced on
    };
    enum class LabelType { TTF = 0, BMFONT = 1, CHARMAP = 2, STRING_TEXTURE = 3 };

    // One laid-out UTF-16 unit of the text.
    struct LetterInfo {
        char16_t utf16Char = 0;
        bool valid = false;      // drawn as a letter; false for line breaks, controls and missing glyphs
        float positionX = 0.0f;  // left of the letter's slot on its line, points, before alignment
        float positionY = 0.0f;  // top of the slot from the top of the first line, negative downwards
        int atlasIndex = -1;     // the letter's quad in its page's batch; -1 when it has none
        int lineIndex = 0;
    };

    // Creators: autoreleased labels, or null.
    static Label* create();
    // TrueType when the font file exists, else the system font of that name.
    static Label* create(const std::string& text, const std::string& font, float fontSize,
                         const Size& dimensions = Size::ZERO, TextHAlignment hAlignment = TextHAlignment::LEFT,
                         TextVAlignment vAlignment = TextVAlignment::TOP);
    // Never null.
    static Label* createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                       const Size& dimensions = Size::ZERO,
                                       TextHAlignment hAlignment = TextHAlignment::LEFT,
                                       TextVAlignment vAlignment = TextVAlignment::TOP);
    // Null when the font file does not exist. A file that exists but cannot be used gives a label in the
    // reset state (system font "Helvetica" 12, empty text).
    static Label* createWithTTF(const std::string& text, const std::string& fontFilePath, float fontSize,
                                const Size& dimensions = Size::ZERO, TextHAlignment hAlignment = TextHAlignment::LEFT,
                                TextVAlignment vAlignment = TextVAlignment::TOP);
    static Label* createWithTTF(const TTFConfig& ttfConfig, const std::string& text,
                                TextHAlignment hAlignment = TextHAlignment::LEFT, int maxLineWidth = 0);
    static Label* createWithBMFont(const std::string& bmfontPath, const std::string& text,
                                   TextHAlignment hAlignment = TextHAlignment::LEFT, int maxLineWidth = 0,
                                   const Vec2& imageOffset = Vec2::ZERO);
    static Label* createWithCharMap(const std::string& charMapFile, int itemWidth, int itemHeight, int startCharMap);
    static Label* createWithCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap);
    static Label* createWithCharMap(const std::string& plistFile);

    explicit Label(TextHAlignment hAlignment = TextHAlignment::LEFT, TextVAlignment vAlignment = TextVAlignment::TOP);
    ~Label() override;

    // False when the font file does not exist; true otherwise, even when the font could not be applied.
    [[nodiscard]] bool initWithTTF(const std::string& text, const std::string& fontFilePath, float fontSize,
                                   const Size& dimensions = Size::ZERO,
                                   TextHAlignment hAlignment = TextHAlignment::LEFT,
                                   TextVAlignment vAlignment = TextVAlignment::TOP);
    [[nodiscard]] bool initWithTTF(const TTFConfig& ttfConfig, const std::string& text,
                                   TextHAlignment hAlignment = TextHAlignment::LEFT, int maxLineWidth = 0);

    // Font kinds. A font that cannot be loaded resets the label and returns false.
    virtual bool setTTFConfig(const TTFConfig& ttfConfig);
    virtual const TTFConfig& getTTFConfig() const { return _fontConfig; }
    // fontSize 0 shows the font at the size it was made at; a negative size keeps the current one.
    virtual bool setBMFontFilePath(const std::string& bmfontFilePath, const Vec2& imageOffset = Vec2::ZERO,
                                   float fontSize = 0);
    const std::string& getBMFontFilePath() const { return _bmFontPath; }
    virtual bool setCharMap(const std::string& charMapFile, int itemWidth, int itemHeight, int startCharMap);
    virtual bool setCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap);
    virtual bool setCharMap(const std::string& plistFile);
    // The system font takes over at the next content update.
    virtual void setSystemFontName(const std::string& systemFont);
    virtual const std::string& getSystemFontName() const { return _systemFont; }
    virtual void setSystemFontSize(float fontSize);
    virtual float getSystemFontSize() const { return _systemFontSize; }
    virtual void requestSystemFontRefresh() { _systemFontDirty = true; }

    // Text.
    void setString(const std::string& text) override;
    const std::string& getString() const override { return _utf8Text; }
    // UTF-16 units of the text.
    int getStringLength();
    // Lays the text out first when needed.
    int getStringNumLines();

    // Colours and effects.
    // TTF and system-font labels only (asserted).
    virtual void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return _textColor; }
    // The blur radius is accepted and not used.
    virtual void enableShadow(const Color4B& shadowColor = Color4B::BLACK, const Size& offset = Size(2, -2),
                              int blurRadius = 0);
    // TTF and system-font labels only (asserted).
    virtual void enableOutline(const Color4B& outlineColor, int outlineSize = -1);
    // TTF labels only; switches the atlas to a distance field.
    virtual void enableGlow(const Color4B& glowColor);
    void enableItalics();
    void enableBold();
    void enableUnderline();
    void enableStrikethrough();
    virtual void disableEffect();
    virtual void disableEffect(LabelEffect effect);
    LabelEffect getLabelEffectType() const { return _currLabelEffect; }
    Color4F getEffectColor() const { return _effectColorF; }
    bool isShadowEnabled() const { return _shadowEnabled; }
    Size getShadowOffset() const { return _shadowOffset; }
    float getShadowBlurRadius() const { return 0; }
    Color4F getShadowColor() const { return _shadowColor4F; }
    float getOutlineSize() const { return _outlineSize; }
    bool isBoldEnabled() const { return _boldEnabled; }
    bool isUnderlineEnabled() const { return _underlineNode != nullptr; }
    bool isStrikethroughEnabled() const { return _strikethroughEnabled; }
    // The built-in program the label draws with ("ShaderLabelNormal" ...); it becomes the node's program
    // state at the next draw, when a GL context exists. Empty after a program was set explicitly.
    const std::string& getShaderProgramName() const { return _shaderProgramName; }

    // Layout settings; each marks the content dirty only when the value changes.
    void setAlignment(TextHAlignment hAlignment) { setAlignment(hAlignment, _vAlignment); }
    void setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment);
    TextHAlignment getTextAlignment() const { return _hAlignment; }
    void setHorizontalAlignment(TextHAlignment hAlignment) { setAlignment(hAlignment, _vAlignment); }
    TextHAlignment getHorizontalAlignment() const { return _hAlignment; }
    void setVerticalAlignment(TextVAlignment vAlignment) { setAlignment(_hAlignment, vAlignment); }
    TextVAlignment getVerticalAlignment() const { return _vAlignment; }
    // Only while the label has no box width.
    void setMaxLineWidth(float maxLineWidth);
    float getMaxLineWidth() const { return _maxLineWidth; }
    void setLineBreakWithoutSpace(bool breakWithoutSpace);
    // The box; a side of 0 is free. RESIZE_HEIGHT ignores the height.
    void setDimensions(float width, float height);
    const Size& getDimensions() const { return _labelDimensions; }
    void setWidth(float width) { setDimensions(width, _labelHeight); }
    float getWidth() const { return _labelWidth; }
    void setHeight(float height) { setDimensions(_labelWidth, height); }
    float getHeight() const { return _labelHeight; }
    // Atlas labels only (asserted on system-font labels).
    void setLineHeight(float height);
    float getLineHeight() const;
    void setLineSpacing(float height);
    float getLineSpacing() const { return _lineSpacing; }
    // Not on system-font labels (logged).
    void setAdditionalKerning(float space);
    float getAdditionalKerning() const { return _additionalKerning; }
    // Ignored in RESIZE_HEIGHT and on system-font labels.
    void enableWrap(bool enable);
    bool isWrapEnabled() const { return _enableWrap; }
    void setOverflow(Overflow overflow);
    Overflow getOverflow() const { return _overflow; }
    void setBMFontSize(float fontSize);
    float getBMFontSize() const { return _bmFontSize; }
    // Interpreted for the current type: TTF, bitmap-font and system-font sizes; the line height of a
    // character map.
    float getRenderingFontSize() const;

    LabelType getLabelType() const { return _currentLabelType; }
    // The system-font description of the label's current settings.
    FontDefinition getFontDefinition() const { return _getFontDefinition(); }
    virtual void setFontDefinition(const FontDefinition& textDefinition);
    FontAtlas* getFontAtlas() { return _fontAtlas; }

    // The sprite of one letter, a child of the label that the caller may move, colour or hide; null on
    // system-font labels and for indices past the text or of placeholders.
    virtual Sprite* getLetter(int letterIndex);
    // The letter-info records of the last layout; the first getStringLength() belong to the text.
    const std::vector<LetterInfo>& getLettersInfo() const { return _lettersInfo; }
    // Line widths and per-line X offsets of the last layout (points).
    const std::vector<float>& getLinesWidth() const { return _linesWidth; }
    const std::vector<float>& getLinesOffsetX() const { return _linesOffsetX; }
    float getLetterOffsetY() const { return _letterOffsetY; }
    float getTextDesiredHeight() const { return _textDesiredHeight; }

    virtual void updateContent();

    // Node overrides.
    std::string getDescription() const override;
    void setGlobalZOrder(float globalZOrder) override;
    const Size& getContentSize() const override;
    Rect getBoundingBox() const override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    using Node::visit;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    using Node::draw;
    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    void updateDisplayedColor(const Color3B& parentColor) override;
    void setOpacityModifyRGB(bool isOpacityModifyRGB) override;
    bool isOpacityModifyRGB() const override { return _isOpacityModifyRGB; }
    void setCameraMask(unsigned short mask, bool applyChildren = true) override;
    // A program chosen by the caller replaces the label's own choice until the next font change.
    void setGLProgramState(GLProgramState* glProgramState) override;

    void setBlendFunc(const BlendFunc& blendFunc) override;
    const BlendFunc& getBlendFunc() const override { return _blendFunc; }

protected:
    void updateColor() override;
    virtual void setFontAtlas(FontAtlas* atlas, bool distanceFieldEnabled = false, bool useA8Shader = false);
    virtual bool alignText();
    // Picks the built-in program for the effect and shader flags.
    virtual void updateShaderProgram();

    // Creation and configuration (Label.cpp).
    bool setTTFConfigInternal(const TTFConfig& ttfConfig);
    void setBMFontSizeInternal(float fontSize);
    void reset();
    // True when the text was laid out and drawn in full at the new size.
    bool scaleFontSizeDown(float fontSize);
    void restoreFontSize();
    void rescaleWithOriginalFontSize();
    void onPurgeFontAtlas(EventCustom* event);
    void onResetFontAtlas(EventCustom* event);
    // Empties the batch nodes, first detaching every sprite that writes into their atlases.
    void clearBatchNodes();
    // Gives the held atlas back to the cache.
    void releaseFontAtlas();

    // Content, letters and drawing (LabelContent.cpp).
    bool computeHorizontalKernings(const std::u16string& stringToRender);
    int computeStringNumLines() const;
    bool updateQuads();
    bool isHorizontalClamped(float letterPositionX, int lineIndex) const;
    void updateLabelLetters();
    void updateLetterSpriteScale(Sprite* sprite) const;
    // Where a letter sprite of the record goes: the centre of its slot after alignment.
    Vec2 letterCentre(const LetterInfo& info, const FontLetterDefinition& letterDef) const;
    void drawSelf(bool visibleByCamera, Renderer* renderer, uint32_t flags);
    void onDraw(const Mat4& transform, bool transformUpdated);
    void createSpriteForSystemFont(const FontDefinition& fontDef);
    FontDefinition _getFontDefinition() const;
    void updateUnderline();
    // Resolves the chosen program into the node's program state and its colour uniforms.
    void applyShaderProgram();

    // Effects (LabelEffects.cpp).
    void onDrawShadow(GLProgram* glProgram, const Color4F& shadowColor);
    void createShadowSpriteForSystemFont(const FontDefinition& fontDef);
    void setShaderProgramName(const char* name);

    // Layout (LabelLayout.cpp).
    bool multilineTextWrap(int (*nextTokenLength)(const std::u16string&, int, int));
    bool multilineTextWrapByWord();
    bool multilineTextWrapByChar();
    // The definition the layout uses for the text's unit at letterIndex (scaled to the shrink search's
    // trial size); false when the atlas has no valid one.
    bool letterDefinition(int letterIndex, char16_t unit, FontLetterDefinition& definition) const;
    // A letter the atlas holds a valid definition for; anything else goes to recordPlaceholderInfo.
    void recordLetterInfo(const Vec2& point, char16_t utf16Char, int letterIndex, int lineIndex);
    void recordPlaceholderInfo(int letterIndex, char16_t utf16Char);
    void computeAlignmentOffset();
    bool isVerticalClamp() const;
    bool isHorizontalClamp() const;
    // True when a smaller size was taken and the text laid out and drawn in full at it.
    bool shrinkLabelToContentSize(const std::function<bool()>& lambda);
    // How many points below the rendering size the text first stops being clamped, measured on scaled
    // letters; one step past the smallest size above zero when it never does. The atlas is left as found.
    int findShrinkStep(const std::function<bool()>& lambda);
    void updateBMFontScale();
    // The wrap the settings choose, then the alignment offsets.
    void layoutLines();

    LabelType _currentLabelType = LabelType::STRING_TEXTURE;
    bool _contentDirty = false;
    std::u16string _utf16Text;
    std::string _utf8Text;
    int _numberOfLines = 0;
    std::string _bmFontPath;
    Vec2 _bmfontImageOffset;  // kept so that resizing a bitmap font reads the same glyphs
    TTFConfig _fontConfig;
    float _outlineSize = 0.0f;
    bool _systemFontDirty = false;
    std::string _systemFont = "Helvetica";
    float _systemFontSize = 12.0f;
    RefPtr<Sprite> _textSprite;       // not a child
    RefPtr<Sprite> _shadowNode;       // not a child
    FontAtlas* _fontAtlas = nullptr;  // one reference, given back through FontAtlasCache
    // The atlas given back on a purge event, kept only to recognise the reset event that follows.
    const FontAtlas* _purgedFontAtlas = nullptr;
    Vector<SpriteBatchNode*> _batchNodes;  // one per atlas page, never children
    std::vector<LetterInfo> _lettersInfo;
    RefPtr<Sprite> _reusedLetter;  // writes letter quads into the batches
    Rect _reusedRect;
    int _lengthOfString = 0;
    float _lineHeight = 0.0f;
    // The shrink search's trial size over the rendering size: the layout scales each letter it reads.
    float _letterScale = 1.0f;
    // While the search runs, each unit's definition in the atlas (null when it has none that is valid),
    // looked up once for all its steps.
    std::vector<const FontLetterDefinition*> _searchLetters;
    float _lineSpacing = 0.0f;
    float _additionalKerning = 0.0f;
    int* _horizontalKernings = nullptr;  // new[]
    int _horizontalKerningsLength = 0;
    bool _lineBreakWithoutSpaces = false;
    float _maxLineWidth = 0.0f;
    Size _labelDimensions;
    float _labelWidth = 0.0f;
    float _labelHeight = 0.0f;
    TextHAlignment _hAlignment = TextHAlignment::LEFT;
    TextVAlignment _vAlignment = TextVAlignment::TOP;
    float _textDesiredHeight = 0.0f;
    std::vector<float> _linesWidth;
    std::vector<float> _linesOffsetX;
    float _letterOffsetY = 0.0f;
    float _tailoredTopY = 0.0f;
    float _tailoredBottomY = 0.0f;
    LabelEffect _currLabelEffect = LabelEffect::NORMAL;
    Color4F _effectColorF = Color4F::BLACK;
    Color4B _textColor = Color4B::WHITE;
    Color4F _textColorF = Color4F::WHITE;
    QuadCommand _quadCommand;
    CustomCommand _customCommand;
    Mat4 _shadowTransform;
    int _uniformEffectColor = -1;
    int _uniformTextColor = -1;
    std::string _shaderProgramName;  // chosen by updateShaderProgram; resolved at the next draw
    bool _shaderProgramDirty = false;
    bool _useDistanceField = false;
    bool _useA8Shader = false;
    bool _shadowDirty = false;
    bool _shadowEnabled = false;
    Size _shadowOffset;
    Color4F _shadowColor4F;
    Color3B _shadowColor3B;
    uint8_t _shadowOpacity = 0;
    bool _blendFuncDirty = false;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    bool _insideBounds = true;
    bool _isOpacityModifyRGB = false;
    std::map<int, Sprite*> _letters;  // letter sprites handed out by getLetter (children, not retained here)
    RefPtr<EventListenerCustom> _purgeTextureListener;
    RefPtr<EventListenerCustom> _resetTextureListener;
    bool _enableWrap = true;
    float _bmFontSize = -1.0f;
    float _bmfontScale = 1.0f;
    Overflow _overflow = Overflow::NONE;
    float _originalFontSize = 0.0f;
    bool _boldEnabled = false;
    DrawNode* _underlineNode = nullptr;  // a child
    bool _strikethroughEnabled = false;
    bool _layoutOverflowLogged = false;  // one log line per text for letters a page cannot hold
};

}  // namespace tern
