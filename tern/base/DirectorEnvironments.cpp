/*
 * Answers the rendering code's questions about the current frame through two adapters that hold no
 * state and ask the director, its running scene or the visiting camera anew on each call.
 * Installing hands both static objects to the set functions of their base classes, and removing
 * passes null to both. The director is looked up with getInstanceIfCreated and used without a null
 * test, so the adapters belong in place only while a director exists. Shader limits and the VAO
 * answer come from Configuration instead.
 */
#include "tern/base/DirectorEnvironmentsInternal.h"

#include <new>
#include <string>
#include <utility>

#include "tern/2d/Camera.h"
#include "tern/2d/Scene.h"
#include "tern/base/Configuration.h"
#include "tern/base/Director.h"
#include "tern/base/EventCustom.h"
#include "tern/base/EventDispatcher.h"
#include "tern/math/Vec3.h"
#include "tern/math/ternGeometry.h"
#include "tern/renderer/GLEnvironment.h"
#include "tern/renderer/RendererEnvironment.h"
#include "tern/renderer/Texture2D.h"
#include "tern/renderer/TextureCache.h"

namespace tern {
namespace {

// Every answer reads the live director; between directors the defaults are restored.
class DirectorGLEnvironment : public GLEnvironment {
public:
    const Mat4& getProjectionMatrix() const override {
        return director()->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    }
    const Mat4& getModelViewMatrix() const override {
        return director()->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    }
    unsigned int getTotalFrames() const override { return director()->getTotalFrames(); }
    float getContentScaleFactor() const override { return director()->getContentScaleFactor(); }
    TextureCache* getTextureCache() const override { return director()->getTextureCache(); }
    Scheduler* getScheduler() const override { return director()->getScheduler(); }
    float getAnimationInterval() const override { return director()->getAnimationInterval(); }
    void resetMatrixStack() override { director()->resetMatrixStack(); }
    bool supportsShareableVAO() const override { return Configuration::getInstance()->supportsShareableVAO(); }
    int getMaxSupportDirLightInShader() const override {
        return Configuration::getInstance()->getMaxSupportDirLightInShader();
    }
    int getMaxSupportPointLightInShader() const override {
        return Configuration::getInstance()->getMaxSupportPointLightInShader();
    }
    int getMaxSupportSpotLightInShader() const override {
        return Configuration::getInstance()->getMaxSupportSpotLightInShader();
    }
    // The lambda owns the callback and drops the event argument, so the caller needs no event
    // types. With no dispatcher the callback is discarded and never runs. Nothing here unregisters
    // the listener, so whatever the callback captures must stay valid for as long as the
    // dispatcher can fire it.
    void addConfigFileLoadedListener(std::function<void()> callback) override {
        EventDispatcher* dispatcher = director()->getEventDispatcher();
        if (!dispatcher) return;
        dispatcher->addCustomEventListener(Configuration::CONFIG_FILE_LOADED,
                                           [callback = std::move(callback)](EventCustom*) { callback(); });
    }

private:
    static Director* director() { return Director::getInstanceIfCreated(); }
};

class DirectorRendererEnvironment : public RendererEnvironment {
public:
    Renderer* getRenderer() const override { return Director::getInstanceIfCreated()->getRenderer(); }
    bool isDefaultCameraVisiting() const override {
        Scene* scene = Director::getInstanceIfCreated()->getRunningScene();
        // The visiting camera is tested for null first, because a scene without a default camera
        // would otherwise match the absence of a visiting camera and give true.
        return scene && Camera::getVisitingCamera() && Camera::getVisitingCamera() == scene->getDefaultCamera();
    }
    Rect getVisibleRect() const override {
        Director* director = Director::getInstanceIfCreated();
        return Rect(director->getVisibleOrigin(), director->getVisibleSize());
    }
    // Without a visiting camera this returns false and leaves *depth unwritten, so callers must
    // test the result before reading it.
    bool getDepthInVisitingCamera(const Mat4& transform, float* depth) const override {
        const Camera* camera = Camera::getVisitingCamera();
        if (camera == nullptr) return false;
        *depth = camera->getDepthInView(transform);
        return true;
    }
    Vec2 projectGL(const Vec3& point) const override {
        const Camera* camera = Camera::getVisitingCamera();
        // The qualified name calls the base class version directly; an unqualified call would come
        // back to this override and recurse without end.
        return camera ? camera->projectGL(point) : RendererEnvironment::projectGL(point);
    }
    // A null texture gives 0, the name OpenGL reserves for no texture.
    uint32_t getTextureName(const Texture2D* texture) const override { return texture ? texture->getName() : 0; }
    Texture2D* addImage(const std::string& path) override {
        TextureCache* cache = Director::getInstanceIfCreated()->getTextureCache();
        return cache ? cache->addImage(path) : nullptr;
    }
    Texture2D* createTextureWithData(const void* data, size_t length, Texture2D::PixelFormat format,
                                     uint32_t pixelsWide, uint32_t pixelsHigh, const Size& contentSize) override {
        auto* texture = new (std::nothrow) Texture2D();
        if (!texture) return nullptr;
        if (!texture->initWithData(data, ssize_t(length), format, int(pixelsWide), int(pixelsHigh), contentSize)) {
            // A failed init drops the only reference, so the half-built texture does not leak.
            texture->release();
            return nullptr;
        }
        // Returned without autorelease, so the reference made by new passes to the caller, who
        // must release it.
        return texture;
    }
};

// Static storage keeps the addresses passed to set valid across repeated installs and removals.
DirectorGLEnvironment s_glEnvironment;
DirectorRendererEnvironment s_rendererEnvironment;

} // namespace

void installDirectorEnvironments() {
    GLEnvironment::set(&s_glEnvironment);
    RendererEnvironment::set(&s_rendererEnvironment);
}

void removeDirectorEnvironments() {
    GLEnvironment::set(nullptr);
    RendererEnvironment::set(nullptr);
}

} // namespace tern
