#include "tern/base/DirectorEnvironmentsInternal.h"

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
        return scene && Camera::getVisitingCamera() && Camera::getVisitingCamera() == scene->getDefaultCamera();
    }
    Rect getVisibleRect() const override {
        Director* director = Director::getInstanceIfCreated();
        return Rect(director->getVisibleOrigin(), director->getVisibleSize());
    }
    bool getDepthInVisitingCamera(const Mat4& transform, float* depth) const override {
        const Camera* camera = Camera::getVisitingCamera();
        if (camera == nullptr) return false;
        *depth = camera->getDepthInView(transform);
        return true;
    }
    Vec2 projectGL(const Vec3& point) const override {
        const Camera* camera = Camera::getVisitingCamera();
        return camera ? camera->projectGL(point) : RendererEnvironment::projectGL(point);
    }
    // TODO(textures): the texture cache answers here once it exists; until then the defaults do.
};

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
