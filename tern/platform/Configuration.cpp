/*
 * Keeps engine settings in one dictionary and mirrors some of them in plain fields that the
 * getters read. The build values go in when getInstance first creates the object, the driver's
 * values when gatherGPUInfo runs with a current GL context, and a file's values through
 * loadConfigFile. That last step also brings the four shader and animation settings in line with
 * the dictionary, then tells listeners through the dispatcher, if one was set.
 */
#include "tern/platform/Configuration.h"

#include <epoxy/gl.h>

#include <climits>

#include "tern/base/Log.h"
#include "tern/platform/FileUtils.h"
#include "tern/runtime/EventCustom.h"
#include "tern/runtime/EventDispatcher.h"

namespace tern {

namespace {

std::string glString(GLenum name) {
    const GLubyte* text = glGetString(name);
    return text ? reinterpret_cast<const char*>(text) : std::string();
}

// A number a file may carry; anything else (a container, a huge unsigned) is refused.
bool readInt(const Value& value, int* out) {
    // On refusal *out stays untouched; syncIntSetting relies on that to log and restore the old
    // number.
    switch (value.getType()) {
    case Value::Type::VECTOR:
    case Value::Type::MAP:
    case Value::Type::INT_KEY_MAP:
        return false;
    case Value::Type::UNSIGNED:
        if (value.asUnsignedInt() >= static_cast<unsigned>(INT_MAX)) return false;
        break;
    default:
        break;
    }
    *out = value.asInt();
    return true;
}

}  // namespace

const char* ternVersion() { return "tern-1.0.0"; }

const char* Configuration::CONFIG_FILE_LOADED = "config_file_loaded";

Configuration* Configuration::s_sharedConfiguration = nullptr;

Configuration* Configuration::getInstance() {
    if (!s_sharedConfiguration) {
        s_sharedConfiguration = new Configuration();
        s_sharedConfiguration->init();
    }
    return s_sharedConfiguration;
}

void Configuration::destroyInstance() {
    // Only this class's reference is dropped, so an object retained elsewhere lives on, but
    // getInstance no longer returns it.
    if (s_sharedConfiguration) s_sharedConfiguration->release();
    s_sharedConfiguration = nullptr;
}

Configuration::Configuration() : _loadedEvent(RefPtr<EventCustom>::adopt(new EventCustom(CONFIG_FILE_LOADED))) {}

// Defined here because the header only forward-declares EventCustom, and releasing _loadedEvent
// needs the complete type.
Configuration::~Configuration() = default;

bool Configuration::init() {
    _valueDict["tern.version"] = Value(ternVersion());
    _valueDict["tern.compiled_with_profiler"] = Value(false);
    _valueDict["tern.compiled_with_gl_state_cache"] = Value(true);
#ifdef NDEBUG
    _valueDict["tern.build_type"] = Value("RELEASE");
#else
    _valueDict["tern.build_type"] = Value("DEBUG");
#endif
    return true;
}

Configuration::TextureSupport Configuration::getTextureSupport() const {
    TextureSupport support;
    support.npot = _supportsNPOT;
    support.pvrtc = _supportsPVRTC;
    support.s3tc = _supportsS3TC;
    support.atitc = _supportsATITC;
    support.bgra8888 = _supportsBGRA8888;
    return support;
}

// Changes the fields only: the "gl.supports_" entries in the dictionary keep their values, and a
// later gatherGPUInfo overwrites what is set here.
void Configuration::setTextureSupport(const TextureSupport& support) {
    _supportsNPOT = support.npot;
    _supportsPVRTC = support.pvrtc;
    _supportsS3TC = support.s3tc;
    _supportsATITC = support.atitc;
    _supportsBGRA8888 = support.bgra8888;
}

// A plain substring search, so a short name also matches longer ones: "vertex_array_object" is
// found inside "GL_ARB_vertex_array_object".
bool Configuration::checkForGLExtension(const std::string& searchName) const {
    return _hasGLExtensions && _glExtensions.find(searchName) != std::string::npos;
}

const Value& Configuration::getValue(const std::string& key, const Value& defaultValue) const {
    auto it = _valueDict.find(key);
    return it != _valueDict.end() ? it->second : defaultValue;
}

// Does not touch the mirrored fields. After setting "tern.3d.animate_quality", getAnimate3DQuality
// returns the old number until a loadConfigFile call gets as far as syncIntSetting.
void Configuration::setValue(const std::string& key, const Value& value) { _valueDict[key] = value; }

std::string Configuration::getInfo() const { return Value(_valueDict).getDescription(); }

void Configuration::gatherGPUInfo() {
    _valueDict["gl.vendor"] = Value(glString(GL_VENDOR));
    _valueDict["gl.renderer"] = Value(glString(GL_RENDERER));
    _valueDict["gl.version"] = Value(glString(GL_VERSION));

    // Must come before the probes below, which search this copy. A core-profile context returns
    // null for this query and raises a GL error; each probe that names an extension then gives
    // false.
    const GLubyte* extensions = glGetString(GL_EXTENSIONS);
    _hasGLExtensions = extensions != nullptr;
    _glExtensions = extensions ? reinterpret_cast<const char*>(extensions) : "";

    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &_maxTextureSize);
    _valueDict["gl.max_texture_size"] = Value(_maxTextureSize);
    glGetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &_maxTextureUnits);
    _valueDict["gl.max_texture_units"] = Value(_maxTextureUnits);

    struct Probe {
        bool* flag;
        const char* extension;  // null: always supported
        const char* key;
    };
    // Each row ties a field to its dictionary key so that the loop sets both alike. The ETC1
    // result can be read only through its key, since supportsETC answers false regardless.
    const Probe probes[] = {
        {&_supportsETC1, "GL_OES_compressed_ETC1_RGB8_texture", "gl.supports_ETC1"},
        {&_supportsS3TC, "GL_EXT_texture_compression_s3tc", "gl.supports_S3TC"},
        {&_supportsATITC, "GL_AMD_compressed_ATC_texture", "gl.supports_ATITC"},
        {&_supportsPVRTC, "GL_IMG_texture_compression_pvrtc", "gl.supports_PVRTC"},
        {&_supportsNPOT, nullptr, "gl.supports_NPOT"},
        {&_supportsBGRA8888, "GL_IMG_texture_format_BGRA888", "gl.supports_BGRA8888"},
        {&_supportsDiscardFramebuffer, "GL_EXT_discard_framebuffer", "gl.supports_discard_framebuffer"},
        // Any vendor's vertex-array-object extension will do.
        {&_supportsShareableVAO, "vertex_array_object", "gl.supports_vertex_array_object"},
        {&_supportsOESDepth24, "GL_OES_depth24", "gl.supports_OES_depth24"},
        {&_supportsOESPackedDepthStencil, "GL_OES_packed_depth_stencil", "gl.supports_OES_packed_depth_stencil"},
    };
    for (const Probe& probe : probes) {
        *probe.flag = probe.extension ? checkForGLExtension(probe.extension) : true;
        _valueDict[probe.key] = Value(*probe.flag);
    }

    // GL holds an error until it is read, so the one logged here may come from a call made before
    // this method.
    const GLenum error = glGetError();
    if (error) log("OpenGL error 0x%04X in %s %s %d\n", error, __FILE__, "gatherGPUInfo", __LINE__);
}

// Settles one setting between dictionary and field. If the field is 1 and the key holds 4, the
// field becomes 4; if the key is absent, 1 is stored under it; if the key holds a map, the field
// stays 1 and replaces the map.
void Configuration::syncIntSetting(const char* key, int* field) {
    auto it = _valueDict.find(key);
    if (it == _valueDict.end()) {
        _valueDict[key] = Value(*field);
    } else if (!readInt(it->second, field)) {
        log("Configuration: '%s' is not a number; keeping %d", key, *field);
        it->second = Value(*field);
    }
}

void Configuration::loadConfigFile(const std::string& filename) {
    ValueMap dict = FileUtils::getInstance()->getValueMapFromFile(filename);
    // This and the two checks below return before anything is merged, so a rejected file changes
    // no setting and sends no event.
    if (dict.empty()) {
        log("tern: Configuration: %s: cannot create dictionary; file ignored", filename.c_str());
        return;
    }

    bool validMetadata = false;
    auto metadata = dict.find("metadata");
    if (metadata != dict.end() && metadata->second.getType() == Value::Type::MAP) {
        const ValueMap& fields = metadata->second.asValueMap();
        auto format = fields.find("format");
        int formatNumber = 0;
        validMetadata = format != fields.end() && readInt(format->second, &formatNumber) && formatNumber == 1;
    }
    if (!validMetadata) {
        log("Invalid config format for file: %s", filename.c_str());
        return;
    }

    auto data = dict.find("data");
    if (data == dict.end() || data->second.getType() != Value::Type::MAP) {
        log("Expected 'data' dict, but not found. Config file: %s", filename.c_str());
        return;
    }

    // A file adds keys, never replaces one.
    for (const auto& [key, value] : data->second.asValueMap()) {
        // The first value wins across files too. The first successful load also stores the four
        // settings synced below, so a later file cannot change them; setValue before that load's
        // sync can.
        if (_valueDict.find(key) == _valueDict.end())
            _valueDict[key] = value;
        else
            log("Key already present. Ignoring '%s'", key.c_str());
    }

    syncIntSetting("tern.3d.max_dir_light_in_shader", &_maxDirLightInShader);
    syncIntSetting("tern.3d.max_point_light_in_shader", &_maxPointLightInShader);
    syncIntSetting("tern.3d.max_spot_light_in_shader", &_maxSpotLightInShader);
    syncIntSetting("tern.3d.animate_quality", &_animate3DQuality);

    // Sent last, so listeners already see the merged keys and the updated fields.
    if (_eventDispatcher) _eventDispatcher->dispatchEvent(_loadedEvent);
}

}  // namespace tern
