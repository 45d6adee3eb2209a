#pragma once
// The engine-wide table of sprite frames by name, filled from sprite sheets: one texture holding many
// pictures, described by a property list (formats 0 to 3, format 3 with aliases, triangle meshes and
// anchor points). Sheet data is untrusted: an entry of the wrong kind or an inconsistent mesh is
// dropped with one log line, and nothing in a sheet stops the program. Main thread only.
#include <set>
#include <string>
#include <vector>

#include "tern/base/Map.h"
#include "tern/base/Ref.h"
#include "tern/base/Value.h"
#include "tern/math/ternGeometry.h"

namespace tern {

class PolygonInfo;
class SpriteFrame;
class Texture2D;

class SpriteFrameCache : public Ref {
public:
    // The single instance, made on first use.
    static SpriteFrameCache* getInstance();
    // Releases the instance; the next getInstance makes a new, empty one.
    static void destroyInstance();

    ~SpriteFrameCache() override;
    bool init();

    // Loads a sheet by name unless that name was loaded before. The texture is the metadata's
    // "textureFileName" relative to the sheet, else the sheet's name with ".png" for its extension.
    void addSpriteFramesWithFile(const std::string& plist);
    // The same with the texture named by the caller.
    void addSpriteFramesWithFile(const std::string& plist, const std::string& textureFileName);
    // The same on a texture the caller already has.
    void addSpriteFramesWithFile(const std::string& plist, Texture2D* texture);
    // Reads a sheet given as property-list text onto the texture; no sheet name is recorded.
    void addSpriteFramesWithFileContent(const std::string& plistContent, Texture2D* texture);
    // Loads the texture through the texture cache (in the sheet's "pixelFormat" when it names one),
    // then reads the sheet onto it; a texture that cannot be loaded adds nothing (logged).
    void addSpriteFramesWithDictionary(ValueMap& dictionary, const std::string& texturePath);
    // Reads the sheet's frames onto the texture. A name the cache holds already keeps its frame.
    void addSpriteFramesWithDictionary(ValueMap& dictionary, Texture2D* texture);
    // Whether a file load under exactly this name happened since the loaded names were last forgotten.
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const;

    // Stores (and retains) the frame under the name, replacing one stored there.
    void addSpriteFrame(SpriteFrame* frame, const std::string& frameName);
    // The frame of that name, else the frame an alias of that name stands for, else null. Not
    // retained for the caller. Only an alias whose frame is missing logs.
    SpriteFrame* getSpriteFrameByName(const std::string& name);

    // Removal releases the cache's reference; a frame held elsewhere (a sprite, an animation) lives on.
    // Aliases stay unless said otherwise and then resolve to nothing.
    // Every frame, every alias and every loaded sheet name.
    void removeSpriteFrames();
    // Every frame held by nothing but the cache (one log line each); when any went, the loaded sheet
    // names are forgotten too, so a later load reads its sheet again.
    void removeUnusedSpriteFrames();
    // The frame of that name, or the frame an alias of that name stands for (the alias goes too).
    // Any non-empty name forgets the loaded sheet names; an empty one changes nothing.
    void removeSpriteFrameByName(const std::string& name);
    // The frames the sheet file names; the sheet then counts as not loaded.
    void removeSpriteFramesFromFile(const std::string& plist);
    // The frames the property-list text names.
    void removeSpriteFramesFromFileContent(const std::string& plistContent);
    // The frames named by the keys of the dictionary's "frames".
    void removeSpriteFramesFromDictionary(ValueMap& dictionary);
    // Every frame drawn from the texture.
    void removeSpriteFramesFromTexture(Texture2D* texture);

    // Reads a loaded sheet again onto its texture decoded anew (the texture cache reloads the file).
    // False when the sheet is not loaded; true otherwise, also when the texture failed (logged; the
    // frames stay and the sheet then counts as not loaded).
    bool reloadTexture(const std::string& plist);
    // Replaces the cached frames the dictionary names with new frames on the texture. Reloaded frames
    // have no mesh, anchor point or nine-patch insets of their own.
    void reloadSpriteFramesWithDictionary(ValueMap& dictionary, Texture2D* texture);

    // Space-separated integers as atoi reads them; an empty text gives the single value 0.
    static void parseIntegerList(const std::string& text, std::vector<int>& out);
    // Builds a mesh from a sheet's integer lists (positions in the untrimmed picture with y from its
    // top, texture positions in pixels). False, with a log line and out untouched, when the lists do
    // not describe a mesh: too few texture positions, an index outside the vertices, a partial
    // triangle, or a zero texture size.
    static bool initializePolygonInfo(const Size& textureSize, const Size& spriteSize, const std::vector<int>& vertices,
                                      const std::vector<int>& verticesUV, const std::vector<int>& triangleIndices,
                                      PolygonInfo& out);

protected:
    SpriteFrameCache() = default;

private:
    // The texture name of a sheet file: see addSpriteFramesWithFile.
    std::string textureNameForSheet(const ValueMap& dictionary, const std::string& plist, bool logGuess) const;
    // What a pass over a sheet's "frames" reads: a load reads meshes and anchors, a reload does not.
    struct SheetPass {
        const char* operation;  // names the pass in warnings
        bool reload;
        int format;
        Size textureSize;
    };
    // The "frames" dictionary and the format of a sheet; null (logged where the sheet is malformed)
    // when the sheet has nothing to read.
    const ValueMap* sheetFrames(const ValueMap& dictionary, SheetPass& pass) const;
    // Builds the frame of one "frames" entry; null (logged) when the entry cannot make a frame.
    SpriteFrame* frameFromEntry(const std::string& name, const Value& entry, const SheetPass& pass, Texture2D* texture);
    // Erases the frames under the names (those not cached are skipped).
    void eraseFrames(const std::vector<std::string>& names);

    Map<std::string, SpriteFrame*> _spriteFrames;
    ValueMap _spriteFramesAliases;                      // alias -> frame name (string value)
    std::set<std::string>* _loadedFileNames = nullptr;  // owned; sheet names as the callers passed them
};

}  // namespace tern
