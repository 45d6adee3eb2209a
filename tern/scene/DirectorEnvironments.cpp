/*
 * Answers the questions that the renderer, its programs and the event dispatcher ask of the scene
 * layer, by forwarding them to the current director, its running scene, the visiting camera and
 * the configuration. Three static objects implement the three interfaces, and
 * installDirectorEnvironments registers their addresses. They keep no data of their own: the one
 * piece of state written here is Camera::_visitingCamera, which the camera walk sets before each
 * delivery, and which the projection and depth queries read back. Most queries dereference the
 * director unchecked, so they need one to exist.
 */
#include "tern/scene/DirectorEnvironmentsInternal.h"

#include <new>
#include <string>
#include <utility>
#include <vector>

#include "tern/math/Vec3.h"
#include "tern/math/ternGeometry.h"
#include "tern/platform/Configuration.h"
#include "tern/renderer/GLEnvironment.h"
#include "tern/renderer/RendererEnvironment.h"
#include "tern/renderer/Texture2D.h"
#include "tern/renderer/TextureCache.h"
#include "tern/runtime/EventCustom.h"
#include "tern/runtime/EventDispatcher.h"
#include "tern/runtime/EventNodeGraph.h"
#include "tern/scene/Camera.h"
#include "tern/scene/Director.h"
#include "tern/scene/Scene.h"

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
    // The callback moves into a listener that drops the event argument. Without a dispatcher it is
    // discarded and will not be called later.
    void addConfigFileLoadedListener(std::function<void()> callback) override {
        EventDispatcher* dispatcher = director()->getEventDispatcher();
        if (!dispatcher) return;
        dispatcher->addCustomEventListener(Configuration::CONFIG_FILE_LOADED,
                                           [callback = std::move(callback)](EventCustom*) { callback(); });
    }

private:
    // Looks the director up on every call and never creates one, so a query cannot bring a
    // director to life as a side effect.
    static Director* director() { return Director::getInstanceIfCreated(); }
};

class DirectorRendererEnvironment : public RendererEnvironment {
public:
    Renderer* getRenderer() const override { return Director::getInstanceIfCreated()->getRenderer(); }
    // The middle test matters when the scene has no default camera: outside a camera pass both
    // pointers would be null and compare equal.
    bool isDefaultCameraVisiting() const override {
        Scene* scene = Director::getInstanceIfCreated()->getRunningScene();
        return scene && Camera::getVisitingCamera() && Camera::getVisitingCamera() == scene->getDefaultCamera();
    }
    Rect getVisibleRect() const override {
        Director* director = Director::getInstanceIfCreated();
        return Rect(director->getVisibleOrigin(), director->getVisibleSize());
    }
    // Returns false when no camera is being visited and leaves *depth unwritten, so the caller
    // must test the result first.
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
    // Asked for every node drawn: the director and the camera are looked up once.
    bool projectForCulling(const Vec3& point, Rect* visibleRect, Vec2* projected) const override {
        Director* director = Director::getInstanceIfCreated();
        const Scene* scene = director->getRunningScene();
        const Camera* camera = Camera::getVisitingCamera();
        // The same condition as isDefaultCameraVisiting, negated. On false neither output is
        // written.
        if (!scene || !camera || camera != scene->getDefaultCamera()) return false;
        *visibleRect = Rect(director->getVisibleOrigin(), director->getVisibleSize());
        *projected = camera->projectGL(point);
        return true;
    }
    uint32_t getTextureName(const Texture2D* texture) const override { return texture ? texture->getName() : 0; }
    // Gives null when the director has no texture cache, as well as whatever the cache returns for
    // the path.
    Texture2D* addImage(const std::string& path) override {
        TextureCache* cache = Director::getInstanceIfCreated()->getTextureCache();
        return cache ? cache->addImage(path) : nullptr;
    }
    // Nothing here autoreleases the new texture, so its first reference passes to the caller, who
    // must release it. When initWithData fails that reference is dropped here and the caller gets
    // null.
    Texture2D* createTextureWithData(const void* data, size_t length, Texture2D::PixelFormat format,
                                     uint32_t pixelsWide, uint32_t pixelsHigh, const Size& contentSize) override {
        auto* texture = new Texture2D();
        if (!texture) return nullptr;
        if (!texture->initWithData(data, ssize_t(length), format, int(pixelsWide), int(pixelsHigh), contentSize)) {
            texture->release();
            return nullptr;
        }
        return texture;
    }
};

class SceneEventNodeGraph final : public EventNodeGraph {
public:
    bool isRunning(const Node* node) const override { return node->isRunning(); }
    uint16_t getCameraMask(const Node* node) const override { return node->getCameraMask(); }
    void forEachChild(Node* node, const std::function<void(Node*)>& visit) const override {
        const auto& children = node->getChildren();
        for (int64_t i = 0; i < children.size(); ++i) visit(children.at(i));
    }
    void forEachInDrawingOrder(Scene* root, const std::function<void(Node*, float)>& visit) override {
        walk(root, visit);
    }
    // Visits the cameras from last to first, skips hidden ones and stops once deliver returns
    // true; the result tells whether that happened. With cameras A, B, C and B hidden, deliver
    // runs for C, then for A. The walk uses a copy of the list, so changes to the scene's own list
    // do not disturb the index.
    bool forEachVisibleCamera(Scene* scene, const std::function<bool(uint16_t)>& deliver) override {
        // A callback that removes a camera from the scene cannot free it under the walk.
        scene->retain();
        const std::vector<Camera*> cameras = scene->getCameras();
        for (auto* camera : cameras) camera->retain();
        bool stopped = false;
        for (int j = static_cast<int>(cameras.size()) - 1; j >= 0 && !stopped; --j) {
            Camera* camera = cameras[static_cast<size_t>(j)];
            if (!camera->isVisible()) continue;
            // Set before deliver runs, so that code called from it projects points through this
            // camera.
            Camera::_visitingCamera = camera;
            stopped = deliver(camera->getCameraFlag());
        }
        Camera::_visitingCamera = nullptr;
        // Releases every camera retained above, hidden ones and those not reached after an early
        // stop included, so the counts balance.
        for (auto* camera : cameras) camera->release();
        scene->release();
        return stopped;
    }

private:
    // Depth-first walk in drawing order, handing visit each node with that node's own global Z;
    // sorting by that value is left to the caller. Children with local Z of -2, -1, 0 and 3 give
    // the first two subtrees, then the node itself, then the other two.
    static void walk(Node* node, const std::function<void(Node*, float)>& visit) {
        // Must come first: the loop below stops at the first child that is not negative, which is
        // right only when the children are sorted.
        node->sortAllChildren();
        const auto& children = node->getChildren();
        const int64_t count = children.size();
        int64_t i = 0;
        // Children with a negative local Z are drawn before their parent.
        for (; i < count; ++i) {
            Node* child = children.at(i);
            // A null child also ends this loop; the second loop starts at the same index and skips
            // it.
            if (!child || child->getLocalZOrder() >= 0) break;
            walk(child, visit);
        }
        visit(node, node->getGlobalZOrder());
        for (; i < count; ++i) {
            if (Node* child = children.at(i)) walk(child, visit);
        }
    }
};

// Static storage keeps these addresses valid for as long as anyone holds them through set.
DirectorGLEnvironment s_glEnvironment;
DirectorRendererEnvironment s_rendererEnvironment;
SceneEventNodeGraph s_eventNodeGraph;

}  // namespace

void installDirectorEnvironments() {
    GLEnvironment::set(&s_glEnvironment);
    RendererEnvironment::set(&s_rendererEnvironment);
    // Holds no state and never goes: dispatchers and nodes may outlive the director.
    EventNodeGraph::set(&s_eventNodeGraph);
}

// Leaves EventNodeGraph installed on purpose, so the two functions are not mirror images.
void removeDirectorEnvironments() {
    GLEnvironment::set(nullptr);
    RendererEnvironment::set(nullptr);
}

}  // namespace tern
