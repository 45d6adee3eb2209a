#pragma once
// The engine-wide store of frame animations by name, filled in code (addAnimation) or from animation
// property lists. Such a list has "animations" (name -> entry) and optional "properties" with the
// entries' layout ("format", 1 or 2) and the sprite sheets to load first ("spritesheets", relative to
// the list's folder). Layout 1: "frames" (frame names) and "delay" (seconds per frame). Layout 2:
// "frames" (dictionaries of "spriteframe", "delayUnits", "notification"), "delayPerUnit", "loops" and
// "restoreOriginalFrame". Frames come from the sprite-frame cache by name.
//
// Animation lists are untrusted files: a value of the wrong kind, a missing frame, a negative or
// non-finite delay or a loop count out of range drops that frame or animation with one log line, and
// the rest of the list is still read. Main thread only.
#include <string>

#include "tern/base/Map.h"
#include "tern/base/Ref.h"
#include "tern/base/Value.h"

namespace tern {

class Animation;

class AnimationCache : public Ref {
public:
    // The shared cache, made on first use.
    static AnimationCache* getInstance();
    // Releases the shared cache (and so every animation only it held); the next getInstance makes a
    // new, empty one. The director calls it when it resets.
    static void destroyInstance();

    AnimationCache();
    ~AnimationCache() override;
    bool init() { return true; }

    // Stores (retains) the animation under the name, releasing one stored there before.
    void addAnimation(Animation* animation, const std::string& name);
    // An empty name removes nothing.
    void removeAnimation(const std::string& name);
    // Not retained for the caller; null when absent.
    Animation* getAnimation(const std::string& name);

    // Adds every animation the dictionary describes; plist names the file it came from and serves only
    // to find the sprite sheets it lists.
    void addAnimationsWithDictionary(const ValueMap& dictionary, const std::string& plist);
    // Reads the property-list file (through the search paths) and adds its animations.
    void addAnimationsWithFile(const std::string& plist);

private:
    // The two layouts of "animations"; both add to this cache.
    void parseVersion1(const ValueMap& animations);
    void parseVersion2(const ValueMap& animations);
    // Loads the sheets a "properties" dictionary lists and gives its layout; false (logged) when the
    // properties are malformed and the list must not be read.
    bool readProperties(const Value& properties, const std::string& plist, int& format);

    Map<std::string, Animation*> _namedAnimations;
};

}  // namespace tern
