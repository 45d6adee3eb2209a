#pragma once
// What the renderer's programs, textures and caches read from the engine around them: the director's
// matrix stacks, frame clock, content scale factor, texture cache and scheduler, the GPU configuration, the
// configuration-file event and shader-file lookup.
//
// The director installs its own environment with GLEnvironment::set once it exists; until then (and in
// tests) the default below answers. Main thread only.
#include <functional>
#include <string>

namespace tern {

class Mat4;
class Scheduler;
class TextureCache;

class GLEnvironment {
public:
    virtual ~GLEnvironment() = default;

    // The installed environment, or the built-in default when none is installed. Never null.
    static GLEnvironment* get();
    // Installs an environment; not owned, it must outlive its installation. Null restores the default.
    static void set(GLEnvironment* environment);

    // Top of the projection stack. Default: identity.
    virtual const Mat4& getProjectionMatrix() const;
    // Top of the model-view stack. Default: identity.
    virtual const Mat4& getModelViewMatrix() const;
    // Frames drawn so far. Default: 0.
    virtual unsigned int getTotalFrames() const { return 0; }
    // Seconds per frame; TN_Time is total frames times this. Default: 1/60.
    virtual float getAnimationInterval() const { return 1.0f / 60; }
    // Pixels per point, read at each conversion between texture pixels and points. Default: 1.
    virtual float getContentScaleFactor() const { return 1.0f; }
    // The director's texture cache (TextureCache::getInstance); not retained. Default: null.
    virtual TextureCache* getTextureCache() const { return nullptr; }
    // The director's scheduler, on which the texture cache completes asynchronous loads; not retained.
    // Default: null (asynchronous loading then fails).
    virtual Scheduler* getScheduler() const { return nullptr; }
    // Empties the matrix stacks and pushes one identity on each (GL::invalidateStateCache calls it).
    virtual void resetMatrixStack() {}

    // True when vertex array objects may be used (GL 3.0, or GL_ARB_vertex_array_object). Default: asks
    // the current context once (detectShareableVAO). Needs a current context.
    virtual bool supportsShareableVAO() const;
    // The number of lights of each kind the lit built-in shaders are built for. Default: 1 each.
    virtual int getMaxSupportDirLightInShader() const { return 1; }
    virtual int getMaxSupportPointLightInShader() const { return 1; }
    virtual int getMaxSupportSpotLightInShader() const { return 1; }
    // Registers a callback for "config_file_loaded" (the light counts may have changed). Default: the
    // event never comes, so nothing is registered.
    virtual void addConfigFileLoadedListener(std::function<void()> callback) { (void)callback; }

    // The whole text of a shader file; empty when it cannot be read. Default: resolved and read through
    // FileUtils (search paths apply).
    virtual std::string getShaderFileText(const std::string& filename) const;

    // Asks the current GL context whether it offers vertex array objects through the core functions.
    static bool detectShareableVAO();

private:
    mutable int _shareableVAO = -1;  // -1 until the default has asked GL
};

}  // namespace tern
