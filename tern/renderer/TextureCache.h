#pragma once
// TextureCache: shares one Texture2D per image file. A file is decoded and uploaded once; later
// requests for any name that resolves to the same full path get the same texture. Images decoded
// elsewhere are cached under a key the caller chooses, stored unchanged.
//
// The director creates the cache, holds the only reference to it and releases it when it resets;
// others reach it through Director::getTextureCache or getInstance. Every entry holds one reference
// to its texture; a caller that keeps a texture retains it (textures returned here are not retained
// for the caller), so removing an entry only drops the cache's reference. Main thread only, except
// the loader thread of asynchronous loading, which decodes files into images and touches nothing
// else of the cache but its two locked queues.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

#include "tern/base/Ref.h"

namespace tern {

class Image;
class Scheduler;
class Texture2D;

class TextureCache : public Ref {
public:
    // The director's cache (through GLEnvironment::getTextureCache); null when there is none.
    static TextureCache* getInstance();
    static TextureCache* sharedTextureCache() { return getInstance(); }
    // Do nothing: the director owns the cache.
    static void destroyInstance() {}
    static void purgeSharedTextureCache() {}

    // An empty cache; no thread is started.
    TextureCache();
    // Waits for a loader thread still running, drops the requests still outstanding without their
    // callbacks and takes the completion step off the scheduler, then releases every cached texture.
    ~TextureCache() override;

    // "<TextureCache | Number of textures = %d>".
    virtual std::string getDescription() const;

    // Loads the file on the loader thread; the texture is made and cached on the main thread by a
    // completion step the scheduler (GLEnvironment::getScheduler) runs each frame, which calls the
    // callback (may be empty) with it, or with null when the file does not decode. Requests complete
    // in the order they were made. A file already cached, or one that does not exist, calls back at
    // once, inside this call. Without a scheduler: a log line and null at once.
    virtual void addImageAsync(const std::string& filepath, const std::function<void(Texture2D*)>& callback);
    // The pending requests for the file, or all of them, complete without calling back.
    virtual void unbindImageAsync(const std::string& filepath);
    virtual void unbindAllImageAsync();
    // Stops the loader thread: the decoding under way finishes, requests not yet taken are not decoded.
    // Returns at once when no thread was started.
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
    struct AsyncStruct;

    // The entry under the key, else under its full path; end() when neither is cached.
    std::unordered_map<std::string, Texture2D*>::iterator findByKeyOrFullPath(const std::string& key);
    // The loader thread's body.
    void loadImage();
    // The completion step: every decoded request, oldest first, becomes a texture and a callback.
    void addImageAsyncCallBack(float dt);

    std::thread _loadingThread;
    std::deque<AsyncStruct*> _asyncStructQueue;  // every outstanding request, oldest first; main thread
    std::deque<AsyncStruct*> _requestQueue;      // not yet taken by the loader; _requestMutex
    std::deque<AsyncStruct*> _responseQueue;     // decoded, waiting for the main thread; _responseMutex
    std::mutex _requestMutex;
    std::mutex _responseMutex;
    std::condition_variable _sleepCondition;                // wakes the loader (with _requestMutex)
    bool _needQuit = false;                                 // _requestMutex
    int _asyncRefCount = 0;                                 // requests issued and not completed; main thread
    Scheduler* _asyncScheduler = nullptr;                   // runs the completion step while requests are outstanding
    std::unordered_map<std::string, Texture2D*> _textures;  // each value holds one reference
};

}  // namespace tern
