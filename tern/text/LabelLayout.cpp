// Label text layout: line breaking by word or by letter, letter records, alignment offsets, the clamp
// tests and the shrink-to-fit search.
#include "tern/text/Label.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <vector>

#include "tern/base/Log.h"
#include "tern/base/UTF8.h"
#include "tern/scene/SpriteTextures.h"
#include "tern/text/FontAtlas.h"
#include "tern/text/FontFNT.h"

namespace tern {

namespace {

// A token of one unit for a CJK unit, a space or a line feed; otherwise the run up to the next of those.
int getFirstWordLen(const std::u16string& utf16Text, int startIndex, int textLen) {
    auto breaksWords = [](char16_t unit) {
        return unit == u'\n' || StringUtils::isUnicodeSpace(unit) || StringUtils::isCJKUnicode(unit);
    };
    if (breaksWords(utf16Text[size_t(startIndex)])) return 1;
    int len = 1;
    for (int index = startIndex + 1; index < textLen && !breaksWords(utf16Text[size_t(index)]); ++index) ++len;
    return len;
}

// Where the shrink search starts: the step at which a layout at fontSize, scaled down evenly, would
// just fit the box, in the direction it overflows most.
int firstShrinkGuess(float fontSize, const Size& box, float textHeight, const std::vector<float>& lineWidths,
                     bool boxHasWidth) {
    float share = 1.0f;
    if (textHeight > box.height && box.height > 0) share = box.height / textHeight;
    const float widest = lineWidths.empty() ? 0.0f : *std::max_element(lineWidths.begin(), lineWidths.end());
    if (boxHasWidth && widest > box.width && box.width > 0) share = std::min(share, box.width / widest);
    const float steps = std::ceil(fontSize - fontSize * share);
    return steps < 1.0f ? 1 : (steps > 16777216.0f ? 16777216 : static_cast<int>(steps));
}

int getFirstCharLen(const std::u16string&, int, int) { return 1; }

}  // namespace

bool Label::multilineTextWrapByWord() { return multilineTextWrap(getFirstWordLen); }

bool Label::multilineTextWrapByChar() { return multilineTextWrap(getFirstCharLen); }

void Label::layoutLines() {
    if (_maxLineWidth > 0 && !_lineBreakWithoutSpaces)
        multilineTextWrapByWord();
    else
        multilineTextWrapByChar();
    computeAlignmentOffset();
}

void Label::updateBMFontScale() {
    _bmfontScale = 1.0f;
    if (_currentLabelType != LabelType::BMFONT || !_fontAtlas) return;
    const auto* font = dynamic_cast<const FontFNT*>(_fontAtlas->getFont());
    const int originalFontSize = font ? font->getOriginalFontSize() : 0;
    // A description that gives no size leaves the letters at the size they were drawn.
    if (originalFontSize > 0)
        _bmfontScale = _bmFontSize * spriteContentScaleFactor() / static_cast<float>(originalFontSize);
}

bool Label::multilineTextWrap(int (*nextTokenLength)(const std::u16string&, int, int)) {
    const int textLen = getStringLength();
    updateBMFontScale();
    if (!_fontAtlas) return true;

    // Line widths are this layout's own: the shrink search lays out many times and reads them.
    _linesWidth.clear();
    const float contentScale = spriteContentScaleFactor();
    const float lineAdvance = _lineHeight * _bmfontScale + _lineSpacing * contentScale;  // pixels
    int lineIndex = 0;
    float nextTokenX = 0.0f;  // pixels
    float nextTokenY = 0.0f;  // pixels
    float longestLine = 0.0f;
    float letterRight = 0.0f;
    float highestY = 0.0f;
    float lowestY = 0.0f;
    bool nextChangeSize = true;
    std::unordered_set<char16_t> reportedMissing;  // one log line per missing unit and layout
    FontLetterDefinition letterDef;
    Vec2 letterPosition;

    auto startNewLine = [&]() {
        _linesWidth.push_back(letterRight);
        letterRight = 0.0f;
        ++lineIndex;
        nextTokenX = 0.0f;
        nextTokenY -= lineAdvance;
    };

    for (int index = 0; index < textLen;) {
        char16_t unit = _utf16Text[size_t(index)];
        if (unit == u'\n') {
            startNewLine();
            recordPlaceholderInfo(index, unit);
            ++index;
            continue;
        }

        const int tokenLen = std::max(1, nextTokenLength(_utf16Text, index, textLen));
        float tokenHighestY = highestY;
        float tokenLowestY = lowestY;
        float tokenRight = letterRight;
        float nextLetterX = nextTokenX;
        bool newLine = false;
        for (int offset = 0; offset < tokenLen && index + offset < textLen; ++offset) {
            const int letterIndex = index + offset;
            unit = _utf16Text[size_t(letterIndex)];
            if (unit == u'\r') {
                recordPlaceholderInfo(letterIndex, unit);
                continue;
            }
            if (unit == u'\b') {
                // The next letter keeps the pen where it is.
                nextChangeSize = false;
                recordPlaceholderInfo(letterIndex, unit);
                continue;
            }
            if (!letterDefinition(letterIndex, unit, letterDef)) {
                recordPlaceholderInfo(letterIndex, unit);
                if (reportedMissing.insert(unit).second)
                    log("Label layout error:can't find letter definition in font file for letter: %c",
                        unit < 0x80 ? static_cast<int>(unit) : '?');
                continue;
            }

            const float letterX = (nextLetterX + letterDef.offsetX * _bmfontScale) / contentScale;
            // A token that is not the first on its line and would cross the width starts the next line whole.
            if (_enableWrap && _maxLineWidth > 0 && nextTokenX > 0 &&
                letterX + letterDef.width * _bmfontScale > _maxLineWidth && !StringUtils::isUnicodeSpace(unit) &&
                nextChangeSize) {
                startNewLine();
                newLine = true;
                break;
            }
            letterPosition.x = letterX;
            letterPosition.y = (nextTokenY - letterDef.offsetY * _bmfontScale) / contentScale;
            recordLetterInfo(letterPosition, unit, letterIndex, lineIndex);

            if (nextChangeSize) {
                if (_horizontalKernings && letterIndex + 1 < textLen && letterIndex + 1 < _horizontalKerningsLength)
                    nextLetterX += static_cast<float>(_horizontalKernings[letterIndex + 1]);
                nextLetterX += static_cast<float>(letterDef.xAdvance) * _bmfontScale + _additionalKerning;
                tokenRight = letterPosition.x + letterDef.width * _bmfontScale;
            }
            nextChangeSize = true;
            tokenHighestY = std::max(tokenHighestY, letterPosition.y);
            tokenLowestY = std::min(tokenLowestY, letterPosition.y - letterDef.height * _bmfontScale);
        }
        if (newLine) continue;

        nextTokenX = nextLetterX;
        letterRight = tokenRight;
        highestY = std::max(highestY, tokenHighestY);
        lowestY = std::min(lowestY, tokenLowestY);
        longestLine = std::max(longestLine, letterRight);
        index += tokenLen;
    }

    _linesWidth.push_back(letterRight);
    _numberOfLines = lineIndex + 1;
    _textDesiredHeight = static_cast<float>(_numberOfLines) * _lineHeight * _bmfontScale / contentScale;
    if (_numberOfLines > 1) _textDesiredHeight += static_cast<float>(_numberOfLines - 1) * _lineSpacing;

    Size contentSize(_labelWidth, _labelHeight);
    if (_labelWidth <= 0) contentSize.width = longestLine;
    if (_labelHeight <= 0) contentSize.height = _textDesiredHeight;
    Node::setContentSize(contentSize);

    _tailoredTopY = contentSize.height;
    _tailoredBottomY = 0.0f;
    if (highestY > 0) _tailoredTopY = contentSize.height + highestY;
    if (lowestY < -_textDesiredHeight) _tailoredBottomY = _textDesiredHeight + lowestY;
    return true;
}

bool Label::letterDefinition(int letterIndex, char16_t unit, FontLetterDefinition& definition) const {
    if (size_t(letterIndex) < _searchLetters.size()) {
        const FontLetterDefinition* found = _searchLetters[size_t(letterIndex)];
        if (!found) return false;
        definition = *found;
    } else if (!_fontAtlas->getLetterDefinitionForChar(unit, definition)) {
        return false;
    }
    if (_letterScale != 1.0f) FontAtlas::scaleLetterDefinition(definition, _letterScale);
    return true;
}

void Label::recordPlaceholderInfo(int letterIndex, char16_t utf16Char) {
    if (size_t(letterIndex) >= _lettersInfo.size()) _lettersInfo.resize(size_t(letterIndex) + 1);
    LetterInfo& info = _lettersInfo[size_t(letterIndex)];
    info.utf16Char = utf16Char;
    info.valid = false;
}

void Label::recordLetterInfo(const Vec2& point, char16_t utf16Char, int letterIndex, int lineIndex) {
    if (size_t(letterIndex) >= _lettersInfo.size()) _lettersInfo.resize(size_t(letterIndex) + 1);
    LetterInfo& info = _lettersInfo[size_t(letterIndex)];
    info.lineIndex = lineIndex;
    info.utf16Char = utf16Char;
    info.valid = true;  // the layout records only letters the atlas has a valid definition for
    info.positionX = point.x;
    info.positionY = point.y;
}

void Label::computeAlignmentOffset() {
    _linesOffsetX.clear();
    const float width = _contentSize.width;
    switch (_hAlignment) {
    case TextHAlignment::LEFT:
        _linesOffsetX.assign(size_t(std::max(_numberOfLines, 0)), 0.0f);
        break;
    case TextHAlignment::CENTER:
        for (float lineWidth : _linesWidth) _linesOffsetX.push_back((width - lineWidth) / 2);
        break;
    case TextHAlignment::RIGHT:
        for (float lineWidth : _linesWidth) _linesOffsetX.push_back(width - lineWidth);
        break;
    }
    switch (_vAlignment) {
    case TextVAlignment::TOP:
        _letterOffsetY = _contentSize.height;
        break;
    case TextVAlignment::CENTER:
        _letterOffsetY = (_contentSize.height + _textDesiredHeight) / 2;
        break;
    case TextVAlignment::BOTTOM:
        _letterOffsetY = _textDesiredHeight;
        break;
    }
}

bool Label::isVerticalClamp() const { return _textDesiredHeight > _contentSize.height; }

bool Label::isHorizontalClamp() const {
    if (_labelWidth <= 0 || !_fontAtlas) return false;
    const int length = std::min(_lengthOfString, static_cast<int>(_lettersInfo.size()));
    FontLetterDefinition letterDef;
    for (int i = 0; i < length; ++i) {
        const LetterInfo& info = _lettersInfo[size_t(i)];
        if (!info.valid || !letterDefinition(i, info.utf16Char, letterDef)) continue;
        const float centre = info.positionX + letterDef.width / 2 * _bmfontScale;
        if (centre <= _contentSize.width) continue;
        if (!_enableWrap) return true;
        const float lineWidth = info.lineIndex >= 0 && size_t(info.lineIndex) < _linesWidth.size()
                                    ? _linesWidth[size_t(info.lineIndex)]
                                    : 0;
        if (lineWidth > _contentSize.width) return true;
    }
    return false;
}

bool Label::shrinkLabelToContentSize(const std::function<bool()>& lambda) {
    // A character map has one size only: there is nothing to search.
    if (_currentLabelType == LabelType::CHARMAP || !_fontAtlas) return false;
    if (!lambda()) return false;
    const float fontSize = getRenderingFontSize();
    const int step = findShrinkStep(lambda);
    if (fontSize - static_cast<float>(step) >= 0) return scaleFontSizeDown(fontSize - static_cast<float>(step));
    // No size was taken: lay out again with the definitions the atlas really holds.
    layoutLines();
    return false;
}

int Label::findShrinkStep(const std::function<bool()>& lambda) {
    const float fontSize = getRenderingFontSize();
    // Step n measures fontSize - n points; the last step is the smallest size above zero (sizes are
    // whole in float up to 2^24, where the steps stop).
    constexpr float kLargestSize = 16777216.0f;
    const int lastStep = fontSize > 0 ? static_cast<int>(std::ceil(std::min(fontSize, kLargestSize))) - 1 : 0;

    // Each step lays the text out with the letters scaled as the layout reads them; the atlas, which
    // labels share, is not touched, and the text's letters are looked up in it once.
    const FontAtlas::LetterDefinitions& definitions = _fontAtlas->getLetterDefinitions();
    _searchLetters.assign(_utf16Text.size(), nullptr);
    for (size_t i = 0; i < _utf16Text.size(); ++i) {
        auto found = definitions.find(_utf16Text[i]);
        if (found != definitions.end() && found->second.validDefinition) _searchLetters[i] = &found->second;
    }
    const float originalLineHeight = _lineHeight;
    int laidOutStep = 0;
    auto layoutAtStep = [&](int step) {
        const float scale = (fontSize - static_cast<float>(step)) / fontSize;
        _letterScale = scale;
        _lineHeight = originalLineHeight * scale;
        layoutLines();
        laidOutStep = step;
    };

    // The text fits at smaller sizes once it fits at one, so the first step that fits is searched for
    // on scaled letters. The first try is the step at which the text, scaled down
    // evenly, would just fill the box; from there steps of 1, 2, 4 ... away from it until the answer is
    // bracketed, then halving. Step 0 is known not to fit; lastStep + 1 stands for "no size fits".
    int tooLarge = 0;
    int fits = lastStep + 1;
    auto fitsAtStep = [&](int step) {
        layoutAtStep(step);
        const bool clamped = lambda();
        (clamped ? tooLarge : fits) = step;
        return !clamped;
    };
    if (lastStep >= 1) {
        const int guess = std::clamp(
            firstShrinkGuess(fontSize, _contentSize, _textDesiredHeight, _linesWidth, _labelWidth > 0), 1, lastStep);
        if (fitsAtStep(guess)) {
            for (int stride = 1; fits - tooLarge > 1; stride *= 2)
                if (!fitsAtStep(std::max(tooLarge + 1, fits - stride))) break;
        } else {
            for (int stride = 1; fits - tooLarge > 1; stride *= 2)
                if (fitsAtStep(std::min(lastStep, tooLarge + stride))) break;
        }
    }
    while (fits - tooLarge > 1) fitsAtStep(tooLarge + (fits - tooLarge) / 2);
    // The records left behind are those of the step taken (or of the smallest size tried).
    const int kept = std::min(fits, lastStep);
    if (kept > 0 && laidOutStep != kept) layoutAtStep(kept);

    _lineHeight = originalLineHeight;
    _letterScale = 1.0f;
    _searchLetters.clear();
    return fits;
}

}  // namespace tern
