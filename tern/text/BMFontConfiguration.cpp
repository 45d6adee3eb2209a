/*
 * Turns a bitmap font description, in text or binary form, into glyph definitions, kerning
 * amounts, line height, padding and the path of its page image, and caches the results by file
 * name. parseConfigData picks the form from the first bytes; both readers share addCharacter,
 * addKerning and checkCommon. A malformed text line may be dropped and counted, while a refusal
 * gives a null character set, which makes initWithFNTfile fail and create return null. The cache
 * map is made on demand and deleted by FNTConfigRemoveCache, which the director also calls through
 * its hooks.
 */
#include "tern/text/BMFontConfiguration.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "tern/base/Data.h"
#include "tern/base/Log.h"
#include "tern/base/Map.h"
#include "tern/platform/Configuration.h"
#include "tern/platform/FileUtils.h"
#include "tern/scene/Director.h"

namespace tern {

namespace {

// Bytes of a text line beyond this are cut off before parsing, so a key behind them counts as
// absent.
constexpr size_t kMaxLineLength = 511;
constexpr size_t kMaxPageNameLength = 254;
// A cell beyond this lies outside any texture the engine can make.
constexpr float kMaxCellCoordinate = 65535.0f;

// Null until the first load or reload and again after FNTConfigRemoveCache, so entry points test
// it before use.
Map<std::string, BMFontConfiguration*>* s_configurations = nullptr;

// A description the reader refuses: one line, and the font is not made.
void logRefusal(const char* message) { log("tern: BMFontConfiguration: %s", message); }

// Packs a pair into one key, first id in the upper 16 bits and second in the lower: 65 and 86 give
// 65 * 65536 + 86 = 4259926. Only the low 16 bits of each id take part. Callers of
// getKerningAmount need the same layout.
int pairKey(uint32_t first, uint32_t second) { return int32_t((first << 16) | (second & 0xffffu)); }

// Values as sscanf reads them after a key ("%d", "%u", "%hd", "%f": leading blanks skipped, an
// optional sign), but refusing what does not convert or does not fit instead of guessing.
const char* skipBlanks(const char* p) {
    while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n' || *p == '\v' || *p == '\f') ++p;
    return p;
}

template <typename T>
bool readNumber(const char* p, T& out, const char** end = nullptr) {
    p = skipBlanks(p);
    // from_chars takes no leading plus, so it is stepped over here. "+-5" keeps its plus and is
    // therefore refused.
    if (*p == '+' && p[1] != '-') ++p;
    const char* last = p + std::strlen(p);
    T value{};
    // Conversion stops at the first character that doesn't belong to the number, so "36 base=29"
    // yields 36 with the end at the blank. A value too large for T is an error, and out keeps its
    // old value on any failure.
    const auto result = std::from_chars(p, last, value);
    if (result.ec != std::errc() || result.ptr == p) return false;
    if constexpr (std::is_floating_point_v<T>) {
        // from_chars accepts "inf" and "nan" for floating-point types; neither may reach the glyph
        // geometry.
        if (!std::isfinite(value)) return false;
    }
    out = value;
    if (end) *end = result.ptr;
    return true;
}

// The position right behind key in line, searching from `from`; npos when absent.
size_t findBehind(const std::string& line, const char* key, size_t from) {
    const size_t at = line.find(key, from);
    return at == std::string::npos ? std::string::npos : at + std::strlen(key);
}

// Reads the value of key (searched from `from`) and moves `from` behind the key.
template <typename T>
bool readKey(const std::string& line, const char* key, size_t& from, T& out) {
    // Because `from` moves on with each key found, a chain of calls finds its keys only in the
    // order asked for; other keys in between are passed over.
    const size_t at = findBehind(line, key, from);
    if (at == std::string::npos) return false;
    from = at;
    return readNumber(line.c_str() + at, out);
}

// Both ends are allowed, so 0 and 65535 pass and -1 doesn't.
bool isCellCoordinate(float value) { return value >= 0.0f && value <= kMaxCellCoordinate; }

// Little-endian reads from a block the caller has bounds-checked.
uint16_t u16(const unsigned char* p) { return uint16_t(p[0] | (p[1] << 8)); }
// Reads the same two bytes as two's complement: FE FF is 0xFFFE, which becomes -2.
int16_t s16(const unsigned char* p) { return int16_t(u16(p)); }
// Each byte is widened to unsigned before its shift, so a top byte of 0x80 or more doesn't land in
// the sign bit of an int.
uint32_t u32(const unsigned char* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

}  // namespace

// Creation and cache

BMFontConfiguration* BMFontConfiguration::create(const std::string& FNTfile) {
    auto* ret = new BMFontConfiguration();
    if (ret && ret->initWithFNTfile(FNTfile)) {
        ret->autorelease();
        return ret;
    }
    delete ret;
    return nullptr;
}

BMFontConfiguration::~BMFontConfiguration() {
    purgeFontDefDictionary();
    purgeKerningDictionary();
    _atlasName.clear();
    _characterSet.reset();
}

// Clears glyphs, kernings and character set first, so that a second call doesn't mix two fonts.
// The pointer tested here belongs to _characterSet; a font without glyphs still succeeds, since
// its set is empty but not null.
bool BMFontConfiguration::initWithFNTfile(const std::string& FNTfile) {
    purgeKerningDictionary();
    purgeFontDefDictionary();
    _characterSet.reset();
    return parseConfigFile(FNTfile) != nullptr;
}

void BMFontConfiguration::purgeKerningDictionary() { _kerningDictionary.clear(); }
void BMFontConfiguration::purgeFontDefDictionary() { _fontDefDictionary.clear(); }

std::string BMFontConfiguration::description() const {
    return StringUtils::format("<BMFontConfiguration = %08zX | Glyphs:%d Kernings:%d | Image = %s>",
                               reinterpret_cast<size_t>(this), int(_fontDefDictionary.size()),
                               int(_kerningDictionary.size()), _atlasName.c_str());
}

// On false, amount is left untouched, which lets the caller tell a missing pair from a kerning of
// 0.
bool BMFontConfiguration::getKerningAmount(int key, int& amount) const {
    auto it = _kerningDictionary.find(key);
    if (it == _kerningDictionary.end()) return false;
    amount = it->second;
    return true;
}

// Needs _characterSet to exist, so both readers create it before their first record. A repeated id
// adds another definition to the list but no second entry to the set.
void BMFontConfiguration::addCharacter(const BMFontDef& definition) {
    _fontDefDictionary.push_back(definition);
    _characterSet->insert(definition.charID);
}

void BMFontConfiguration::addKerning(uint32_t first, uint32_t second, int amount) {
    // emplace doesn't overwrite, so the amount filed first for a pair stays.
    _kerningDictionary.emplace(pairKey(first, second), amount);
}

// Shared check of both forms. A page as large as the limit passes: with a limit of 4096, 4096 is
// accepted and 4097 refused. While the limit is still 0, only negative sizes are turned away.
bool BMFontConfiguration::checkCommon(int pageWidth, int pageHeight, int pages) {
    // The limit is known once the GL driver has been asked; before that the upload checks it.
    const int maxTextureSize = Configuration::getInstance()->getMaxTextureSize();
    if (pageWidth < 0 || pageHeight < 0 ||
        (maxTextureSize > 0 && (pageWidth > maxTextureSize || pageHeight > maxTextureSize))) {
        logRefusal("TNLabelBMFont: page can't be larger than supported");
        return false;
    }
    if (pages != 1) {
        logRefusal("TNBitfontAtlas: only supports 1 page");
        return false;
    }
    return true;
}

// The text form

std::set<unsigned int>* BMFontConfiguration::parseConfigFile(const std::string& controlFile) {
    Data data = FileUtils::getInstance()->getDataFromFile(controlFile);
    if (data.isNull()) {
        logRefusal("BMFontConfiguration::parseConfigFile | Open file error.");
        return nullptr;
    }
    // The bytes live in the local data object until the call returns, so the readers have to copy
    // whatever they keep.
    return parseConfigData(data.getBytes(), static_cast<unsigned long>(data.getSize()), controlFile);
}

// Chooses the reader: a start of "BMF" means the binary form, a zero first byte is an error, and
// anything else is read as text, line by line. The returned set stays owned by this object.
std::set<unsigned int>* BMFontConfiguration::parseConfigData(const unsigned char* bytes, unsigned long size,
                                                             const std::string& controlFile) {
    if (!bytes || size == 0) return nullptr;
    if (size >= 3 && std::memcmp(bytes, "BMF", 3) == 0) return parseBinaryConfigFile(bytes, size, controlFile);
    if (bytes[0] == 0) {
        log("tern: Error parsing FNTfile %s", controlFile.c_str());
        return nullptr;
    }

    // The text ends at its first zero byte.
    const char* text = reinterpret_cast<const char*>(bytes);
    // The length is bounded by size because the bytes need not end in a zero.
    const size_t textLength = strnlen(text, size_t(size));

    _characterSet = std::make_unique<std::set<unsigned int>>();
    int dropped = 0;
    size_t start = 0;
    while (start < textLength) {
        const char* lineFeed = static_cast<const char*>(std::memchr(text + start, '\n', textLength - start));
        if (!lineFeed) break;  // text after the last line feed is not a line
        const size_t end = size_t(lineFeed - text);
        std::string line(text + start, std::min(end - start, kMaxLineLength));
        // Continues behind the line feed even when the line was cut, so the tail of an overlong
        // line isn't taken for a new one.
        start = end + 1;

        // Stays Used for lines that match no prefix below, so unknown kinds of line are skipped
        // without being counted as dropped.
        LineResult result = LineResult::Used;
        if (line.compare(0, 9, "info face") == 0) {
            result = parseInfoArguments(line);
        } else if (line.compare(0, 17, "common lineHeight") == 0) {
            result = parseCommonArguments(line);
        } else if (line.compare(0, 7, "page id") == 0) {
            result = parseImageFileName(line, controlFile);
        } else if (line.compare(0, 7, "chars c") == 0) {
            // the count of chars: nothing to read
        } else if (line.compare(0, 4, "char") == 0) {
            // Filled in place and added only when the whole line is good, so a dropped line leaves
            // no half-read glyph. The "chars c" test has to come before this branch, since the
            // count line also begins with "char".
            BMFontDef definition;
            result = parseCharacterDefinition(line, &definition);
            if (result == LineResult::Used) addCharacter(definition);
        } else if (line.compare(0, 13, "kerning first") == 0) {
            result = parseKerningEntry(line);
        }
        // One refusal ends the reading. Resetting the set and returning null is what makes create
        // discard the whole object.
        if (result == LineResult::Refused) {
            _characterSet.reset();
            return nullptr;
        }
        if (result == LineResult::Dropped) ++dropped;
    }
    if (dropped > 0) log("tern: BMFontConfiguration: %s: %d malformed line(s) dropped", controlFile.c_str(), dropped);
    return _characterSet.get();
}

// Takes the font size and the four paddings. A dropped line may still have set _fontSize, because
// that is stored before the padding is looked at.
BMFontConfiguration::LineResult BMFontConfiguration::parseInfoArguments(const std::string& line) {
    size_t from = 0;
    if (!readKey(line, "size=", from, _fontSize)) return LineResult::Dropped;
    const size_t at = findBehind(line, "padding=", 0);
    if (at == std::string::npos) return LineResult::Dropped;
    // Collected locally so that an incomplete list leaves _padding as it was. "padding=1,2,3,4"
    // gives top 1, right 2, bottom 3, left 4.
    int values[4];
    const char* p = line.c_str() + at;
    for (int i = 0; i < 4; ++i) {
        if (i > 0) {
            // The comma has to follow the number directly: "1, 2" is read, "1 ,2" drops the line.
            if (*p != ',') return LineResult::Dropped;
            ++p;
        }
        if (!readNumber(p, values[i], &p)) return LineResult::Dropped;
    }
    _padding.top = values[0];
    _padding.right = values[1];
    _padding.bottom = values[2];
    _padding.left = values[3];
    return LineResult::Used;
}

// A line such as "common lineHeight=36 base=29 scaleW=256 scaleH=128 pages=1" sets _commonHeight
// to 36; base is passed over. The height is stored only after every check has passed.
BMFontConfiguration::LineResult BMFontConfiguration::parseCommonArguments(const std::string& line) {
    size_t from = 0;
    int lineHeight = 0;
    int pageWidth = 0;
    int pageHeight = 0;
    int pages = 0;
    if (!readKey(line, "lineHeight=", from, lineHeight) || !readKey(line, "scaleW=", from, pageWidth) ||
        !readKey(line, "scaleH=", from, pageHeight) || !readKey(line, "pages=", from, pages)) {
        // Without the page count the description cannot be trusted to have one page.
        log("tern: BMFontConfiguration: common line without lineHeight, scaleW, scaleH and pages; font refused");
        return LineResult::Refused;
    }
    if (lineHeight < 0) {
        log("tern: BMFontConfiguration: negative lineHeight %d; font refused", lineHeight);
        return LineResult::Refused;
    }
    if (!checkCommon(pageWidth, pageHeight, pages)) return LineResult::Refused;
    _commonHeight = lineHeight;
    return LineResult::Used;
}

// Only page 0 is accepted, and a bad or different page id refuses the font. A bad file name merely
// drops the line, which leaves the font without a new page image.
BMFontConfiguration::LineResult BMFontConfiguration::parseImageFileName(const std::string& line,
                                                                        const std::string& fntFile) {
    int pageId = 0;
    if (line.compare(0, 8, "page id=") != 0 || !readNumber(line.c_str() + 8, pageId)) {
        log("tern: BMFontConfiguration: page line without a page id; font refused");
        return LineResult::Refused;
    }
    if (pageId != 0) {
        logRefusal("LabelBMFont file could not be found");
        return LineResult::Refused;
    }
    const size_t open = line.find('"');
    const size_t close = open == std::string::npos ? std::string::npos : line.find('"', open + 1);
    if (close == std::string::npos) {
        log("tern: BMFontConfiguration: page line without a quoted file name; no page image");
        return LineResult::Dropped;
    }
    // Takes what lies between the quotes: in page id=0 file="a.png" they stand at 15 and 21, so 21
    // - 15 - 1 = 5 characters are copied.
    const std::string fileName = line.substr(open + 1, close - open - 1);
    if (fileName.empty() || fileName.size() > kMaxPageNameLength) {
        log("tern: BMFontConfiguration: page file name of %zu bytes; no page image", fileName.size());
        return LineResult::Dropped;
    }
    _atlasName = FileUtils::getInstance()->fullPathFromRelativeFile(fileName, fntFile);
    return LineResult::Used;
}

BMFontConfiguration::LineResult BMFontConfiguration::parseCharacterDefinition(const std::string& line,
                                                                              BMFontDef* characterDefinition) {
    // A code is unsigned: "-1" would wrap to a huge one, so it is refused like any value that does
    // not convert.
    size_t from = findBehind(line, "id=", 0);
    if (from == std::string::npos || *skipBlanks(line.c_str() + from) == '-' ||
        !readNumber(line.c_str() + from, characterDefinition->charID))
        return LineResult::Dropped;
    // Read into locals first, so the range check comes before the rectangle is built. The keys
    // have to follow the id in the order x, y, width, height, xoffset, yoffset, xadvance.
    float x = 0, y = 0, width = 0, height = 0;
    if (!readKey(line, "x=", from, x) || !readKey(line, "y=", from, y) || !readKey(line, "width=", from, width) ||
        !readKey(line, "height=", from, height) || !readKey(line, "xoffset=", from, characterDefinition->xOffset) ||
        !readKey(line, "yoffset=", from, characterDefinition->yOffset) ||
        !readKey(line, "xadvance=", from, characterDefinition->xAdvance))
        return LineResult::Dropped;
    // Only the cell itself is range-checked; offsets and advance may be negative.
    if (!isCellCoordinate(x) || !isCellCoordinate(y) || !isCellCoordinate(width) || !isCellCoordinate(height))
        return LineResult::Dropped;
    characterDefinition->rect = Rect(x, y, width, height);
    return LineResult::Used;
}

// The ids are read signed and then cast, and pairKey keeps their low 16 bits. "first=65 second=86
// amount=-2" files -2 under 4259926.
BMFontConfiguration::LineResult BMFontConfiguration::parseKerningEntry(const std::string& line) {
    size_t from = 0;
    int first = 0;
    int second = 0;
    int amount = 0;
    if (!readKey(line, "first=", from, first) || !readKey(line, "second=", from, second) ||
        !readKey(line, "amount=", from, amount))
        return LineResult::Dropped;
    addKerning(uint32_t(first), uint32_t(second), amount);
    return LineResult::Used;
}

// The binary form

std::set<unsigned int>* BMFontConfiguration::parseBinaryConfigFile(const unsigned char* pData, unsigned long size,
                                                                   const std::string& controlFile) {
    // Every refusal after the set exists goes through here, so a half-filled character set is
    // never returned.
    auto refuse = [this]() -> std::set<unsigned int>* {
        _characterSet.reset();
        return nullptr;
    };
    // The caller has made sure of three bytes only, so the size is tested before the fourth is
    // read.
    if (size < 4 || pData[3] != 3) {
        logRefusal("Only version 3 is supported");
        return nullptr;
    }
    _characterSet = std::make_unique<std::set<unsigned int>>();

    // p and remains move together, so p + remains is always the end of the data.
    unsigned long remains = size - 4;
    const unsigned char* p = pData + 4;
    while (remains > 0) {
        if (remains < 5) {
            log("tern: BMFontConfiguration: %s: block header cut off; font refused", controlFile.c_str());
            return refuse();
        }
        const unsigned char blockId = p[0];
        // The size doesn't include the five bytes of id and size. In a file of 30 bytes the first
        // block can hold at most 30 - 4 - 5 = 21.
        const uint32_t blockSize = u32(p + 1);
        p += 5;
        remains -= 5;
        // The reads inside the cases rely on this test: a block that passes lies wholly within the
        // data.
        if (blockSize > remains) {
            log("tern: BMFontConfiguration: %s: block %u of %u bytes runs past the end; font refused",
                controlFile.c_str(), unsigned(blockId), blockSize);
            return refuse();
        }
        const unsigned char* block = p;
        switch (blockId) {
        case 1: {  // info
            // The highest byte read below is block[10], hence at least 11 bytes.
            if (blockSize < 11) {
                log("tern: BMFontConfiguration: %s: info block too short; font refused", controlFile.c_str());
                return refuse();
            }
            _fontSize = u16(block);
            _padding.top = block[7];
            _padding.right = block[8];
            _padding.bottom = block[9];
            _padding.left = block[10];
            break;
        }
        case 2: {  // common
            // The page count occupies bytes 8 and 9, hence at least 10 bytes.
            if (blockSize < 10) {
                log("tern: BMFontConfiguration: %s: common block too short; font refused", controlFile.c_str());
                return refuse();
            }
            _commonHeight = u16(block);
            if (!checkCommon(u16(block + 4), u16(block + 6), u16(block + 8))) return refuse();
            break;
        }
        case 3: {  // pages: the first name only
            // The search stops at the end of the block, so a name without its closing zero can't
            // run into the next one.
            const auto* nul = static_cast<const unsigned char*>(std::memchr(block, 0, blockSize));
            if (!nul) {
                logRefusal("Block size should be less then string");
                return refuse();
            }
            const size_t length = size_t(nul - block);
            if (length == 0 || length > kMaxPageNameLength) {
                log("tern: BMFontConfiguration: %s: page file name of %zu bytes; no page image", controlFile.c_str(),
                    length);
                // Leaves only the switch; the block is still stepped over and the font is read on.
                break;
            }
            const std::string fileName(reinterpret_cast<const char*>(block), length);
            _atlasName = FileUtils::getInstance()->fullPathFromRelativeFile(fileName, controlFile);
            break;
        }
        case 4: {  // chars
            // Only whole records of 20 bytes count: a block of 45 bytes gives two glyphs, and the
            // last 5 bytes are skipped with the block.
            for (uint32_t i = 0; i < blockSize / 20; ++i) {
                const unsigned char* record = block + i * 20;
                BMFontDef definition;
                definition.charID = u32(record);
                // No range check is needed as in the text form, since 16 unsigned bits can't
                // exceed 65535.
                definition.rect = Rect(u16(record + 4), u16(record + 6), u16(record + 8), u16(record + 10));
                definition.xOffset = s16(record + 12);
                definition.yOffset = s16(record + 14);
                definition.xAdvance = s16(record + 16);
                addCharacter(definition);
            }
            break;
        }
        case 5: {  // kerning pairs
            // A record is two ids of 4 bytes and a signed amount of 2, together 10; an incomplete
            // last one is ignored.
            for (uint32_t i = 0; i < blockSize / 10; ++i) {
                const unsigned char* record = block + i * 10;
                addKerning(u32(record), u32(record + 4), s16(record + 8));
            }
            break;
        }
        default:
            break;  // unknown blocks are skipped by their size
        }
        // Advances by the stated size, not by what the case has read, so spare bytes in a known
        // block do no harm.
        p += blockSize;
        remains -= blockSize;
    }
    return _characterSet.get();
}

// Cache

namespace {
// The map must already exist; both callers create it first.
void cacheConfiguration(const std::string& fntFile, BMFontConfiguration* configuration) {
    s_configurations->insert(fntFile, configuration);
    // The director empties the cache when it purges its caches and when it resets.
    Director::addPurgeHook(&FNTConfigRemoveCache);
    Director::addResetHook(&FNTConfigRemoveCache);
}
}  // namespace

// The key is the name exactly as passed, so two spellings of one file make two entries. A failed
// load isn't cached, and the next call reads the file again.
BMFontConfiguration* FNTConfigLoadFile(const std::string& fntFile) {
    if (!s_configurations) s_configurations = new Map<std::string, BMFontConfiguration*>();
    if (BMFontConfiguration* cached = s_configurations->at(fntFile)) return cached;
    BMFontConfiguration* configuration = BMFontConfiguration::create(fntFile);
    if (configuration) cacheConfiguration(fntFile, configuration);
    return configuration;
}

// Deletes the map as well as its entries and sets the pointer to null, so that a later load starts
// with a new one.
void FNTConfigRemoveCache() {
    if (!s_configurations) return;
    s_configurations->clear();
    delete s_configurations;
    s_configurations = nullptr;
}

BMFontConfiguration* FNTConfigReloadFile(const std::string& fntFile) {
    if (!s_configurations) s_configurations = new Map<std::string, BMFontConfiguration*>();
    // The old entry goes before the file is read, so if the reload fails, nothing stays cached
    // under this name.
    s_configurations->erase(fntFile);
    BMFontConfiguration* configuration = BMFontConfiguration::create(fntFile);
    if (configuration) cacheConfiguration(fntFile, configuration);
    return configuration;
}

// Asking for the count doesn't create the map; without one it is 0.
size_t FNTConfigCacheCount() { return s_configurations ? size_t(s_configurations->size()) : 0; }

}  // namespace tern
