#pragma once
// The reader of BMFont descriptions (".fnt", the text form and the binary form of version 3): one
// record per glyph, the kerning amounts, the line height, the padding, the size the font was made at
// and the full path of the page image. Descriptions are untrusted files: a malformed line is dropped
// with a log line, a description that cannot be used is refused whole. Configurations are shared
// through a cache keyed by the description's path (FNTConfigLoadFile). Main thread only.
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "tern/base/Ref.h"
#include "tern/math/ternGeometry.h"

namespace tern {

// One glyph of a description: its cell in the page image (pixels, origin at the image's top left)
// and its placement on the line.
struct _BMFontDef {
    uint32_t charID = 0;
    Rect rect;
    int16_t xOffset = 0;
    int16_t yOffset = 0;
    int16_t xAdvance = 0;
};
using BMFontDef = _BMFontDef;

// Padding as the info line or block gives it.
struct _BMFontPadding {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};
using BMFontPadding = _BMFontPadding;

class BMFontConfiguration : public Ref {
public:
    // Autoreleased, or null (with a log line) when the description cannot be read or is refused.
    static BMFontConfiguration* create(const std::string& FNTfile);

    BMFontConfiguration() = default;
    ~BMFontConfiguration() override;

    [[nodiscard]] bool initWithFNTfile(const std::string& FNTfile);

    // "<BMFontConfiguration = %08zX | Glyphs:%d Kernings:%d | Image = %s>".
    std::string description() const;

    // The codes of every glyph read, each once; null before a successful read.
    std::set<unsigned int>* getCharacterSet() const { return _characterSet.get(); }
    // Full path of the page image; empty when no page was named.
    const std::string& getAtlasName() const { return _atlasName; }
    void setAtlasName(const std::string& atlasName) { _atlasName = atlasName; }

    // Every glyph record in reading order; a repeated code appears once per occurrence.
    const std::vector<BMFontDef>& getFontDefinitions() const { return _fontDefDictionary; }
    // The kerning amount of the pair key (first << 16) | (second & 0xffff); false when there is none.
    bool getKerningAmount(int pairKey, int& amount) const;
    size_t getKerningCount() const { return _kerningDictionary.size(); }

    int _commonHeight = 0;  // line height in pixels
    BMFontPadding _padding;
    int _fontSize = 0;  // the size the font was made at

    // Reading. Each returns the character set (owned by the configuration) or null when the
    // description is refused.
    std::set<unsigned int>* parseConfigFile(const std::string& controlFile);
    // The description's bytes as read from controlFile (which page names are resolved against).
    std::set<unsigned int>* parseConfigData(const unsigned char* bytes, unsigned long size,
                                            const std::string& controlFile);
    std::set<unsigned int>* parseBinaryConfigFile(const unsigned char* pData, unsigned long size,
                                                  const std::string& controlFile);

    void purgeKerningDictionary();
    void purgeFontDefDictionary();

private:
    enum class LineResult { Used, Dropped, Refused };

    // Text lines: a line without its keys, or with values out of range, is dropped; a line whose
    // checks fail (page size, page count, page id) refuses the description.
    LineResult parseInfoArguments(const std::string& line);
    LineResult parseCommonArguments(const std::string& line);
    LineResult parseImageFileName(const std::string& line, const std::string& fntFile);
    LineResult parseCharacterDefinition(const std::string& line, BMFontDef* characterDefinition);
    LineResult parseKerningEntry(const std::string& line);
    // The page size and count checks shared by both forms; logs and returns false when refused.
    static bool checkCommon(int pageWidth, int pageHeight, int pages);
    void addCharacter(const BMFontDef& definition);
    void addKerning(uint32_t first, uint32_t second, int amount);

    std::vector<BMFontDef> _fontDefDictionary;
    std::unordered_multimap<int, int> _kerningDictionary;  // pair key -> amount
    std::string _atlasName;
    std::unique_ptr<std::set<unsigned int>> _characterSet;
};

// The cached configuration of the description, else a new one, cached; null (nothing cached) when
// none can be made.
BMFontConfiguration* FNTConfigLoadFile(const std::string& fntFile);
// Releases every cached configuration and drops the cache.
void FNTConfigRemoveCache();
// Reads the description again into the cache: the new configuration, or null (the path is then no
// longer cached).
BMFontConfiguration* FNTConfigReloadFile(const std::string& fntFile);
// The number of cached configurations.
size_t FNTConfigCacheCount();

}  // namespace tern
