#pragma once
// tern::Configuration, the engine's settings: named values describing the build and the GL driver
// (plus optional settings read with their own defaults), and the GL capabilities probed when the
// director gets its view. Main thread only; the probe needs the GL context current.
#include <string>

#include "tern/base/Ref.h"
#include "tern/base/RefPtr.h"
#include "tern/base/Value.h"

namespace tern {

class EventCustom;
class EventDispatcher;

// The engine version, "tern-1.0.0".
const char* ternVersion();

class Configuration : public Ref {
public:
    // The event dispatched after a configuration file was merged.
    static const char* CONFIG_FILE_LOADED;

    // Created and filled with the build values on first use.
    static Configuration* getInstance();
    // Releases the configuration; a later getInstance builds a fresh, unprobed one.
    static void destroyInstance();
    static Configuration* sharedConfiguration() { return getInstance(); }
    static void purgeConfiguration() { destroyInstance(); }

    ~Configuration() override;

    // Stores the build values; true.
    bool init();

    // Queries: construction values (0, false) until gatherGPUInfo has run.
    int getMaxTextureSize() const { return _maxTextureSize; }
    int getMaxModelviewStackDepth() const { return _maxModelviewStackDepth; }
    int getMaxTextureUnits() const { return _maxTextureUnits; }
    bool supportsNPOT() const { return _supportsNPOT; }
    bool supportsPVRTC() const { return _supportsPVRTC; }
    // Always false, whatever the driver offers.
    bool supportsETC() const { return false; }
    bool supportsS3TC() const { return _supportsS3TC; }
    bool supportsATITC() const { return _supportsATITC; }
    bool supportsBGRA8888() const { return _supportsBGRA8888; }
    bool supportsDiscardFramebuffer() const { return _supportsDiscardFramebuffer; }
    bool supportsShareableVAO() const { return _supportsShareableVAO; }
    bool supportsOESDepth24() const { return _supportsOESDepth24; }
    bool supportsOESPackedDepthStencil() const { return _supportsOESPackedDepthStencil; }
    int getMaxSupportDirLightInShader() const { return _maxDirLightInShader; }
    int getMaxSupportPointLightInShader() const { return _maxPointLightInShader; }
    int getMaxSupportSpotLightInShader() const { return _maxSpotLightInShader; }
    int getAnimate3DQuality() const { return _animate3DQuality; }

    // The texture formats the driver samples, as the image readers ask them. gatherGPUInfo fills them;
    // a program without a GL context (a tool, a test standing in for another driver) may set them.
    struct TextureSupport {
        bool npot = false;
        bool pvrtc = false;
        bool s3tc = false;
        bool atitc = false;
        bool bgra8888 = false;
    };
    TextureSupport getTextureSupport() const;
    void setTextureSupport(const TextureSupport& support);

    // True when the name occurs anywhere in the driver's extension string; false before the probe.
    bool checkForGLExtension(const std::string& searchName) const;

    // The stored value, else defaultValue itself (copy a temporary default's result at once).
    const Value& getValue(const std::string& key, const Value& defaultValue = Value::Null) const;
    // Stores a copy; an empty value is stored like any other.
    void setValue(const std::string& key, const Value& value);
    // The dictionary in Value::getDescription form.
    std::string getInfo() const;

    // Reads the driver's strings, limits and extensions from the current GL context.
    void gatherGPUInfo();
    // Merges the "data" dictionary of a property list whose "metadata" holds "format" 1. Keys
    // already present are kept (logged); then CONFIG_FILE_LOADED is dispatched.
    void loadConfigFile(const std::string& filename);

    // The dispatcher that receives CONFIG_FILE_LOADED (the director's); not retained. Without one
    // the event is not sent.
    void setEventDispatcher(EventDispatcher* dispatcher) { _eventDispatcher = dispatcher; }

private:
    Configuration();
    // Sets field from the stored key when it holds a number, else stores the field under the key.
    void syncIntSetting(const char* key, int* field);

    static Configuration* s_sharedConfiguration;

    int _maxTextureSize = 0;
    int _maxModelviewStackDepth = 0;
    bool _supportsPVRTC = false;
    bool _supportsETC1 = false;
    bool _supportsS3TC = false;
    bool _supportsATITC = false;
    bool _supportsNPOT = false;
    bool _supportsBGRA8888 = false;
    bool _supportsDiscardFramebuffer = false;
    bool _supportsShareableVAO = false;
    bool _supportsOESDepth24 = false;
    bool _supportsOESPackedDepthStencil = false;
    int _maxSamplesAllowed = 0;
    int _maxTextureUnits = 0;
    // A copy of the driver's extension string: the driver's own pointer dies with its context.
    std::string _glExtensions;
    bool _hasGLExtensions = false;
    int _maxDirLightInShader = 1;
    int _maxPointLightInShader = 1;
    int _maxSpotLightInShader = 1;
    int _animate3DQuality = 1;
    ValueMap _valueDict;
    RefPtr<EventCustom> _loadedEvent;
    EventDispatcher* _eventDispatcher = nullptr;
};

}  // namespace tern
