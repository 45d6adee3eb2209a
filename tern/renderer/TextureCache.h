#pragma once
// TextureCache: shares one Texture2D per image file. A file is decoded and uploaded once; later
// requests for any name that resolves to the same full path get the same texture. Images decoded
// elsewhere are cached under a key the caller chooses, stored unchanged.
//
// The director creates the cache, holds the only reference to it and releases it when it resets;
// others reach it through Director::getTextureCache or getInstance. Every entry holds one reference
// to its texture; a caller that keeps a texture retains it (textures returned here are not retained
// for the caller), so removing an entry only drops the cache's reference. Main thread only.
#include <functional>
#include <string>
#include <unordered_map>

#include "tern/base/Ref.h"

namespace tern {

class Image;
class Texture2D;

class TextureCache : public Ref {
public:
    // The director's cache (through GLEnvironment::getTextureCache); null when there is none.
    static TextureCache* getInstance();
    static TextureCache* sharedTextureCache() { return getInstance(); }
    // Do nothing: the director owns the cache.
    static void destroyInstance() {}
    static void purgeSharedTextureCache() {}

    // An empty cache.
    TextureCache();
    // Releases every cached texture.
    ~TextureCache() override;

    // "<TextureCache | Number of textures = %d>".
    virtual std::string getDescription() const;

    // Not supported yet: logs and never calls back. The synchronous addImage is the way to load.
    virtual void addImageAsync(const std::string& filepath, const std::function<void(Texture2D*)>& callback);
    virtual void unbindImageAsync(const std::string& filepath);
    virtual void unbindAllImageAsync();
    // Stops the loader thread; nothing to stop while loading is synchronous only.
    void waitForQuit();

    // The texture of a file, loaded on first request and keyed by its full path; null when the name
    // resolves to no file, the file does not decode or the texture cannot be made. A ".9.png" file
    // gets the whole texture's cap insets from its border marks.
    Texture2D* addImage(const std::string& filepath);
    // The texture of a decoded image under key (stored unchanged, never resolved); when the key is
    // cached already its texture is returned and the image ignored. A new texture is also
    // autoreleased, so it is held twice until the current pool is cleared. A null image is a
    // programming error.
    Texture2D* addImage(Image* image, const std::string& key);

    // The texture under the key, else under the key's full path; null when neither is cached.
    Texture2D* getTextureForKey(const std::string& key) const;
    // The key of the texture; empty when it is not cached.
    std::string getTextureFilePath(Texture2D* texture) const;

    // Sets the whole texture's cap insets when the file name ends in ".9.png" and the image is RGBA8888
    // (other images are logged and get none).
    void parseNinePatchImage(Image* image, Texture2D* texture, const std::string& path);

    // Removal drops the cache's reference; textures still held elsewhere stay valid.
    void removeAllTextures();
    // Removes (and logs) every texture only the cache holds.
    void removeUnusedTextures();
    // A null or uncached texture changes nothing.
    void removeTexture(Texture2D* texture);
    // By key, else by the key's full path.
    void removeTextureForKey(const std::string& key);

    // Loads the file's current pixels into its cached texture (same object, same key), or loads and
    // caches the file when it is not cached; true when the texture is loaded afterwards.
    bool reloadTexture(const std::string& fileName);
    // Does nothing: the cache keeps no list of textures to restore.
    void reloadAllTextures() {}
    // Loads the destination file into the texture cached under srcName (by key, else full path) and
    // files it under the destination's full path. A texture already there is released and replaced.
    // Nothing changes when the source is not cached or the destination does not decode.
    void renameTextureWithKey(const std::string& srcName, const std::string& dstName);

    // One line per texture (key, reference count, GL name, size, bits per pixel, KB) and a total line.
    std::string getCachedTextureInfo() const;

    size_t getTextureCount() const { return _textures.size(); }

private:
    // The entry under the key, else under its full path; end() when neither is cached.
    std::unordered_map<std::string, Texture2D*>::iterator findByKeyOrFullPath(const std::string& key);

    std::unordered_map<std::string, Texture2D*> _textures;  // each value holds one reference
};

} // namespace tern
