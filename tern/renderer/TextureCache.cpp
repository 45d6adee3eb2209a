/*
 * Keeps a map from full path or caller-chosen key to texture, filled by decoding at once, from a
 * ready image, or asynchronously. An asynchronous request enters _asyncStructQueue and
 * _requestQueue; the loader thread takes it from the latter, decodes it and passes it on through
 * _responseQueue, and a scheduled step on the main thread uploads it, files the texture and calls
 * back. Texture creation thus stays on the main thread. _asyncRefCount decides when that step is
 * scheduled and taken off again. Destruction joins the loader before freeing requests and
 * textures.
 */
#include "tern/renderer/TextureCache.h"

#include "tern/base/Log.h"
#include "tern/base/Macros.h"
#include "tern/platform/Configuration.h"
#include "tern/platform/FileUtils.h"
#include "tern/platform/Image.h"
#include "tern/renderer/GLEnvironment.h"
#include "tern/renderer/NinePatchImageParser.h"
#include "tern/renderer/Texture2D.h"
#include "tern/runtime/Scheduler.h"

#include <cstdio>
#include <new>
#include <utility>

namespace tern {

namespace {
// An empty result is treated by the callers that load as "no such file".
std::string fullPathOf(const std::string& name) { return FileUtils::getInstance()->fullPathForFilename(name); }

// A decoded image of the file, or null (the decoder has logged why). The caller releases it.
Image* decodeFile(const std::string& path) {
    Image* image = new Image();
    if (!image) return nullptr;
    if (!image->initWithImageFile(path)) {
        image->release();
        return nullptr;
    }
    return image;
}
}  // namespace

// One asynchronous request, from addImageAsync until the completion step has called back.
struct TextureCache::AsyncStruct {
    AsyncStruct(std::string path, std::function<void(Texture2D*)> done)
        : filename(std::move(path)), callback(std::move(done)) {}
    std::string filename;                      // full path, the key of the texture
    std::function<void(Texture2D*)> callback;  // main thread only; cleared by an unbind
    Image image;                               // filled by the loader thread
    // Written by the loader before it queues the response and read after the main thread has taken
    // it out; _responseMutex around both queue operations orders the two, so neither this flag nor
    // the image needs a lock of its own.
    bool loadSuccess = false;
};

namespace {
const std::string kCompletionKey = "addImageAsyncCallBack";
}  // namespace

TextureCache* TextureCache::getInstance() { return GLEnvironment::get()->getTextureCache(); }

TextureCache::TextureCache() = default;

TextureCache::~TextureCache() {
    // The join has to come first: the loader may still be decoding into a request that the loop
    // below deletes.
    waitForQuit();
    // Requests still outstanding are dropped; each is in _asyncStructQueue, whichever queue also holds it.
    if (_asyncRefCount > 0 && _asyncScheduler) _asyncScheduler->unschedule(kCompletionKey, this);
    for (AsyncStruct* request : _asyncStructQueue) delete request;
    for (auto& entry : _textures) entry.second->release();
}

std::string TextureCache::getDescription() const {
    return StringUtils::format("<TextureCache | Number of textures = %d>", int(_textures.size()));
}

void TextureCache::addImageAsync(const std::string& filepath, const std::function<void(Texture2D*)>& callback) {
    const std::string fullpath = fullPathOf(filepath);
    // Only finished textures are found here. Two requests for one file made before the first
    // completes are both queued and both decoded; the completion step sorts out the duplicate.
    const auto cached = _textures.find(fullpath);
    if (cached != _textures.end()) {
        if (callback) callback(cached->second);
        return;
    }
    if (fullpath.empty() || !FileUtils::getInstance()->isFileExist(fullpath)) {
        if (callback) callback(nullptr);
        return;
    }
    Scheduler* scheduler = GLEnvironment::get()->getScheduler();
    if (!scheduler) {
        log("tern: TextureCache: addImageAsync(%s): no scheduler to complete the load on", filepath.c_str());
        if (callback) callback(nullptr);
        return;
    }

    // True on the first request and again after waitForQuit, since a joined thread is no longer
    // joinable. The quit flag must be cleared before the new thread starts, or it would leave its
    // loop at once. Requests the previous thread left in _requestQueue are still there and are
    // decoded first.
    if (!_loadingThread.joinable()) {
        // The decoders on the loader thread read the configuration: it must exist before they run.
        Configuration::getInstance();
        {
            std::lock_guard<std::mutex> lock(_requestMutex);
            _needQuit = false;
        }
        _loadingThread = std::thread(&TextureCache::loadImage, this);
    }
    // The step is scheduled only on the change from 0 to 1 outstanding request, so there is one
    // registration however many files are loading. The scheduler is remembered because the step
    // must later be removed from the same one it was added to.
    if (_asyncRefCount == 0) {
        _asyncScheduler = scheduler;
        scheduler->schedule([this](float dt) { addImageAsyncCallBack(dt); }, this, 0, false, kCompletionKey);
    }
    ++_asyncRefCount;

    auto* request = new AsyncStruct(fullpath, callback);
    // Both queues receive requests in the same order, which the completion step relies on when it
    // compares its front entry with the response.
    _asyncStructQueue.push_back(request);
    {
        std::lock_guard<std::mutex> lock(_requestMutex);
        _requestQueue.push_back(request);
    }
    // Notified after the lock is released, so the woken loader does not have to wait for the
    // mutex.
    _sleepCondition.notify_one();
}

void TextureCache::loadImage() {
    for (;;) {
        AsyncStruct* request = nullptr;
        {
            std::unique_lock<std::mutex> lock(_requestMutex);
            // The predicate is checked before sleeping as well as after waking, so a request
            // queued while the loader was decoding is not missed and a spurious wake-up does
            // nothing.
            _sleepCondition.wait(lock, [this] { return _needQuit || !_requestQueue.empty(); });
            // Quitting is tested before the queue is read, so it wins over waiting requests; these
            // stay in _requestQueue and _asyncStructQueue.
            if (_needQuit) break;
            request = _requestQueue.front();
            _requestQueue.pop_front();
        }
        // Decoding runs with no lock held, so the main thread can go on queuing and completing
        // requests during a long decode.
        request->loadSuccess = request->image.initWithImageFileThreadSafe(request->filename);
        std::lock_guard<std::mutex> lock(_responseMutex);
        _responseQueue.push_back(request);
    }
}

void TextureCache::addImageAsyncCallBack(float /*dt*/) {
    // A callback may release the cache's last reference; it lives until this step is over.
    retain();
    for (;;) {
        AsyncStruct* request = nullptr;
        {
            // The lock covers just the removal. Holding it through the upload and the callback
            // would stall the loader when it delivers its next image.
            std::lock_guard<std::mutex> lock(_responseMutex);
            if (_responseQueue.empty()) break;
            request = _responseQueue.front();
            _responseQueue.pop_front();
        }
        // Holds because one loader thread takes requests first in, first out and answers them in
        // that order.
        TN_ASSERT(!_asyncStructQueue.empty() && request == _asyncStructQueue.front(),
                  "asyncStruct == _asyncStructQueue.front()");
        // Taken off before the callback runs, so from here on this function alone owns the request
        // and deletes it below.
        _asyncStructQueue.pop_front();

        Texture2D* texture = nullptr;
        // The file may have been cached since the request was made, by addImage or by an earlier
        // request for it. That texture is then used, even if this decode failed, and the decoded
        // image is dropped.
        const auto cached = _textures.find(request->filename);
        if (cached != _textures.end()) {
            texture = cached->second;
        } else if (request->loadSuccess) {
            texture = new Texture2D();
            if (texture->initWithImage(&request->image)) {
                parseNinePatchImage(&request->image, texture, request->filename);
                _textures.emplace(request->filename, texture);
                // The creation reference belongs to the map; this extra one is given to the
                // autorelease pool. The callback can therefore remove the entry and still use the
                // texture until the pool is cleared.
                texture->retain();
                texture->autorelease();
            } else {
                texture->release();
                texture = nullptr;
            }
        }
        if (!texture) log("tern: failed to call TextureCache::addImageAsync(%s)", request->filename.c_str());
        // Still counted while it calls back, so that a request made by the callback finds the step scheduled.
        const auto callback = std::move(request->callback);
        if (callback) callback(texture);
        delete request;
        --_asyncRefCount;
    }
    // If a callback queued another file, the count is still above 0 here and the step stays
    // scheduled for it.
    if (_asyncRefCount == 0 && _asyncScheduler) _asyncScheduler->unschedule(kCompletionKey, this);
    // Must stay the last statement: it may destroy the cache, after which no member can be
    // touched.
    release();
}

void TextureCache::unbindImageAsync(const std::string& filepath) {
    if (_asyncStructQueue.empty()) return;
    const std::string fullpath = fullPathOf(filepath);
    for (AsyncStruct* request : _asyncStructQueue) {
        // Only the callback is cleared. The request still runs its course and its texture is still
        // cached, and no early return is taken because several requests may name the same file.
        if (request->filename == fullpath) request->callback = nullptr;
    }
}

void TextureCache::unbindAllImageAsync() {
    for (AsyncStruct* request : _asyncStructQueue) request->callback = nullptr;
}

void TextureCache::waitForQuit() {
    {
        std::lock_guard<std::mutex> lock(_requestMutex);
        // Set under the mutex so that the change cannot fall between the loader's test of the
        // predicate and its going to sleep, where the notification would be lost.
        _needQuit = true;
    }
    _sleepCondition.notify_one();
    if (_loadingThread.joinable()) _loadingThread.join();
}

Texture2D* TextureCache::addImage(const std::string& filepath) {
    const std::string fullpath = fullPathOf(filepath);
    if (fullpath.empty()) return nullptr;
    const auto cached = _textures.find(fullpath);
    if (cached != _textures.end()) return cached->second;

    Image* image = decodeFile(fullpath);
    if (!image) return nullptr;
    Texture2D* texture = new Texture2D();
    if (texture && texture->initWithImage(image)) {
        // Unlike the overload that takes an image, this adds no autoreleased reference: the count
        // is 1 on return, so removeUnusedTextures would drop the texture unless the caller has
        // retained it.
        _textures.emplace(fullpath, texture);  // the texture's first reference is the cache's
        parseNinePatchImage(image, texture, filepath);
    } else {
        log("tern: Couldn't create texture for file:%s in TextureCache", filepath.c_str());
        TN_SAFE_RELEASE_NULL(texture);
    }
    // The image is needed until here, because the nine-patch marks are read from its pixels after
    // the upload.
    image->release();
    return texture;
}

Texture2D* TextureCache::addImage(Image* image, const std::string& key) {
    TN_ASSERT(image != nullptr, "TextureCache: image MUST not be nil");
    const auto cached = _textures.find(key);
    if (cached != _textures.end()) return cached->second;

    Texture2D* texture = new Texture2D();
    if (!texture || !texture->initWithImage(image)) {
        log("tern: Couldn't add UIImage in TextureCache");
        TN_SAFE_RELEASE(texture);
        return nullptr;
    }
    _textures.emplace(key, texture);
    // Leaves the count at 2, one for the map and one for the pool, so removeUnusedTextures passes
    // over the new texture until the pool is cleared.
    texture->retain();
    texture->autorelease();
    return texture;
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    // The key is tried as given first, since images can be filed under names that are not paths;
    // only a miss pays for resolving the path.
    auto found = _textures.find(key);
    if (found == _textures.end()) found = _textures.find(fullPathOf(key));
    return found == _textures.end() ? nullptr : found->second;
}

std::string TextureCache::getTextureFilePath(Texture2D* texture) const {
    // The map is indexed by key, so finding a texture walks the entries and costs time in
    // proportion to their number.
    for (const auto& entry : _textures) {
        if (entry.second == texture) return entry.first;
    }
    return std::string();
}

void TextureCache::parseNinePatchImage(Image* image, Texture2D* texture, const std::string& path) {
    if (!NinePatchImageParser::isNinePatchImage(path)) return;
    if (!NinePatchImageParser::canParse(image)) {
        log("tern: TextureCache: %s: nine-patch marks need an RGBA8888 image; no cap insets", path.c_str());
        return;
    }
    // The frame spans the full image, and the insets are stored with a null sprite frame, which
    // stands for the whole texture.
    const Rect frame(0, 0, float(image->getWidth()), float(image->getHeight()));
    NinePatchImageParser parser(image, frame, false);
    texture->addSpriteFrameCapInset(nullptr, parser.parseCapInset());
}

void TextureCache::removeAllTextures() {
    for (auto& entry : _textures) entry.second->release();
    _textures.clear();
}

void TextureCache::removeUnusedTextures() {
    for (auto it = _textures.begin(); it != _textures.end();) {
        Texture2D* texture = it->second;
        // A count of 1 means that the map's own reference is the last one, so the release below
        // destroys the texture.
        if (texture->getReferenceCount() == 1) {
            log("tern: TextureCache: removing unused texture: %s", it->first.c_str());
            texture->release();
            // erase returns the following entry, which is why the loop header does not advance the
            // iterator. The log line has to come earlier, while the key still exists.
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeTexture(Texture2D* texture) {
    if (!texture) return;
    for (auto it = _textures.begin(); it != _textures.end(); ++it) {
        if (it->second == texture) {
            texture->release();
            _textures.erase(it);
            // Returning at once matters: the iterator is invalid after the erase.
            return;
        }
    }
}

std::unordered_map<std::string, Texture2D*>::iterator TextureCache::findByKeyOrFullPath(const std::string& key) {
    auto found = _textures.find(key);
    if (found == _textures.end()) found = _textures.find(fullPathOf(key));
    return found;
}

void TextureCache::removeTextureForKey(const std::string& key) {
    const auto found = findByKeyOrFullPath(key);
    if (found == _textures.end()) return;
    found->second->release();
    _textures.erase(found);
}

bool TextureCache::reloadTexture(const std::string& fileName) {
    const std::string fullpath = fullPathOf(fileName);
    if (fullpath.empty()) return false;
    const auto cached = _textures.find(fullpath);
    if (cached == _textures.end()) return addImage(fullpath) != nullptr;

    Image* image = decodeFile(fullpath);
    if (!image) return false;
    // The pixels go into the existing object, so everything that holds the texture shows the new
    // image without fetching it again.
    const bool reloaded = cached->second->initWithImage(image);
    image->release();
    return reloaded;
}

void TextureCache::renameTextureWithKey(const std::string& srcName, const std::string& dstName) {
    // The source entry, destination path and decoded image are all obtained before anything is
    // modified, so each early return leaves the cache as it was.
    const auto source = findByKeyOrFullPath(srcName);
    if (source == _textures.end()) return;
    const std::string dstFullpath = fullPathOf(dstName);
    if (dstFullpath.empty()) return;
    Image* image = decodeFile(dstName);
    if (!image) return;

    // A failed upload has logged; the texture keeps its old pixels and still moves.
    Texture2D* texture = source->second;
    (void)texture->initWithImage(image);
    image->release();
    // Source and destination are the same entry, so the new pixels were all that was needed and
    // the map stays untouched.
    if (source->first == dstFullpath) return;

    // The cache's reference moves with the texture; a texture already filed under the destination
    // loses its entry and the cache's reference on it.
    _textures.erase(source);
    auto [destination, inserted] = _textures.emplace(dstFullpath, texture);
    // emplace does not overwrite. With A renamed to an occupied B, it returns B's entry: the old
    // texture loses the map's reference and A's texture takes the slot, its count unchanged.
    if (!inserted) {
        destination->second->release();
        destination->second = texture;
    }
}

std::string TextureCache::getCachedTextureInfo() const {
    std::string info;
    uint32_t count = 0;
    uint32_t totalBytes = 0;
    char line[4096];
    for (const auto& [key, texture] : _textures) {
        const uint32_t bpp = texture->getBitsPerPixelForFormat();
        const uint32_t width = uint32_t(texture->getPixelsWide());
        const uint32_t height = uint32_t(texture->getPixelsHigh());
        // Multiplying before dividing keeps formats below 8 bits per pixel correct: 64 x 64 at 4
        // bpp gives 16384 / 8 = 2048 bytes, printed as 2 KB.
        const uint32_t bytes = width * height * bpp / 8;  // wraps modulo 2^32 like the counters
        totalBytes += bytes;
        ++count;
        // snprintf cuts a line that is too long for the buffer and still terminates it, so a very
        // long key shortens the output.
        std::snprintf(line, sizeof(line) - 1, "\"%s\" rc=%lu id=%lu %lu x %lu @ %ld bpp => %lu KB\n", key.c_str(),
                      static_cast<unsigned long>(texture->getReferenceCount()),
                      static_cast<unsigned long>(texture->getName()), static_cast<unsigned long>(width),
                      static_cast<unsigned long>(height), static_cast<long>(bpp),
                      static_cast<unsigned long>(bytes / 1024));
        info += line;
    }
    std::snprintf(line, sizeof(line) - 1, "TextureCache dumpDebugInfo: %ld textures, for %lu KB (%.2f MB)\n",
                  static_cast<long>(count), static_cast<unsigned long>(totalBytes / 1024),
                  double(float(totalBytes) / 1048576.0f));
    info += line;
    return info;
}

}  // namespace tern
