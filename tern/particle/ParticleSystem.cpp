/*
 * Prepares a particle emitter from a plain particle count, a list file or a dictionary, and keeps
 * its texture, blend function and mode parameters consistent afterwards. The three routes meet:
 * initWithFile resolves and reads the list, then passes it with its folder to initWithDictionary,
 * which first calls initWithTotalParticles to allocate the arrays and set defaults. Values from
 * the list then overwrite those defaults, read through small helpers that turn an absent or
 * non-scalar entry into zero, false or an empty string. The texture comes last, because setTexture
 * adapts the blend function that has just been read. The mode parameters sit in two separate
 * structs, whose accessors assert that the matching mode is set.
 */
#include "tern/particle/ParticleSystem.h"

#include <climits>
#include <cmath>
#include <cstdlib>

#include "tern/base/Create.h"
#include "tern/base/Log.h"
#include "tern/base/Macros.h"
#include "tern/base/base64.h"
#include "tern/particle/ParticleBatchNode.h"
#include "tern/platform/FileUtils.h"
#include "tern/platform/Image.h"
#include "tern/platform/ZipUtils.h"
#include "tern/renderer/GLEnvironment.h"
#include "tern/renderer/Texture2D.h"
#include "tern/renderer/TextureCache.h"

namespace tern {

namespace {

// These two factors form the pair that updateBlendFunc recognises as blending for premultiplied
// alpha.
constexpr uint32_t kGL_ONE = 1;
constexpr uint32_t kGL_ONE_MINUS_SRC_ALPHA = 0x0303;

// Readers of a particle list. Only scalars are read; a list or dictionary where a number belongs is
// logged and reads as absent.
const Value* scalarEntry(const ValueMap& dictionary, const char* key) {
    auto it = dictionary.find(key);
    if (it == dictionary.end() || it->second.isNull()) return nullptr;
    // The comparison relies on the order of Value::Type: the list and dictionary kinds must stay
    // at VECTOR or after it, and the scalar kinds before it.
    if (it->second.getType() >= Value::Type::VECTOR) {
        log("tern: Particle system: \"%s\" is not a single value; read as absent", key);
        return nullptr;
    }
    return &it->second;
}

// A missing key and an explicit 0 look the same to the caller. A key whose default is not zero
// needs its own check with count, as yCoordFlipped has.
float readFloat(const ValueMap& dictionary, const char* key) {
    const Value* value = scalarEntry(dictionary, key);
    return value ? value->asFloat() : 0.0f;
}

// Truncates toward zero and saturates at the ends of int32_t: 3.9 gives 3, -3.9 gives -3 and 5e9
// gives 2147483647. The range and NaN tests must come before the cast, since casting a double that
// does not fit is undefined behaviour in C++.
int32_t truncToInt(double value) {
    if (std::isnan(value)) return 0;
    if (value <= double(INT32_MIN)) return INT32_MIN;
    if (value >= double(INT32_MAX)) return INT32_MAX;
    return static_cast<int32_t>(value);
}

int readInt(const ValueMap& dictionary, const char* key) {
    const Value* value = scalarEntry(dictionary, key);
    if (!value) return 0;
    // asInt asserts on large unsigned values; those only come from a caller's dictionary.
    if (value->getType() == Value::Type::UNSIGNED) return truncToInt(double(value->asUnsignedInt()));
    return value->asInt();
}

bool readBool(const ValueMap& dictionary, const char* key) {
    const Value* value = scalarEntry(dictionary, key);
    return value && value->asBool();
}

std::string readString(const ValueMap& dictionary, const char* key) {
    const Value* value = scalarEntry(dictionary, key);
    return value ? value->asString() : std::string();
}

// Builds four keys from one prefix, so "startColor" reads startColorRed, startColorGreen,
// startColorBlue and startColorAlpha. A missing channel is 0, alpha included, so a list without an
// alpha key gives a fully transparent colour.
Color4F readColor(const ValueMap& dictionary, const std::string& prefix) {
    return Color4F(readFloat(dictionary, (prefix + "Red").c_str()), readFloat(dictionary, (prefix + "Green").c_str()),
                   readFloat(dictionary, (prefix + "Blue").c_str()), readFloat(dictionary, (prefix + "Alpha").c_str()));
}

// The texture file of a list: a name with a folder of its own keeps it unless the list's folder
// differs, in which case the list's folder wins; a bare name is taken from the list's folder.
std::string textureFilePath(std::string name, const std::string& dirname) {
    const size_t slash = name.rfind('/');
    if (slash != std::string::npos) {
        // With dirname "fx/", "img/fire.png" becomes "fx/fire.png" while "fx/fire.png" stays as it
        // is. The prefix compared includes the slash, so dirname has to end with one.
        if (!dirname.empty() && name.substr(0, slash + 1) != dirname) name = dirname + name.substr(slash + 1);
    } else if (!dirname.empty() && !name.empty()) {
        name = dirname + name;
    }
    return name;
}

}  // namespace

// Creation

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    auto* system = new ParticleSystem();
    return autoreleasedOrNull(system, system->initWithFile(plistFile));
}

ParticleSystem* ParticleSystem::createWithTotalParticles(int numberOfParticles) {
    auto* system = new ParticleSystem();
    return autoreleasedOrNull(system, system->initWithTotalParticles(numberOfParticles));
}

// _batchNode is not released here because it was never retained. ParticleData's own destructor
// calls release again, which that method allows.
ParticleSystem::~ParticleSystem() {
    _particleData.release();
    TN_SAFE_RELEASE(_texture);
}

bool ParticleSystem::init() { return initWithTotalParticles(150); }

// Runs before a count is stored or used as an array size: -5 becomes 0 and 20000 becomes 16384.
int ParticleSystem::saneParticleCount(int count) {
    if (count < 0) {
        log("tern: Particle system: %d particles asked; none kept", count);
        return 0;
    }
    if (count > MAX_PARTICLES) {
        log("tern: Particle system: %d particles asked; at most %d kept", count, MAX_PARTICLES);
        return MAX_PARTICLES;
    }
    return count;
}

// Besides allocating, this resets activity, blend function, position type, mode and auto-removal.
// Custom values for those must therefore be set after it, which is why initWithDictionary calls it
// first.
bool ParticleSystem::initWithTotalParticles(int numberOfParticles) {
    numberOfParticles = saneParticleCount(numberOfParticles);
    _totalParticles = numberOfParticles;
    // Frees the arrays of an earlier initialisation, so a system can be initialised again with
    // another size.
    _particleData.release();
    if (!_particleData.init(numberOfParticles)) {
        log("Particle system: not enough memory");
        // Both counts go to 0 so that they match the absent arrays and no slot counts as usable.
        _totalParticles = _allocatedParticles = 0;
        return false;
    }
    _allocatedParticles = numberOfParticles;
    if (_batchNode) {
        // In a batch, particle i starts out on quad i of the system's own run in the atlas.
        for (int i = 0; i < numberOfParticles; ++i) _particleData.atlasIndex[i] = unsigned(i);
    }
    _isActive = true;
    _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    _positionType = PositionType::WORLD;
    _emitterMode = Mode::GRAVITY;
    _isAutoRemoveOnFinish = false;
    return true;
}

bool ParticleSystem::initWithFile(const std::string& plistFile) {
    FileUtils* files = FileUtils::getInstance();
    _plistFile = files->fullPathForFilename(plistFile);
    // An unresolved path skips the read and gives an empty dictionary. Everything then reads as
    // zero, and initialisation carries on with no particles.
    const ValueMap dictionary = _plistFile.empty() ? ValueMap() : files->getValueMapFromFile(_plistFile);
    // A missing list still makes a system: it has no particles and no texture.
    if (dictionary.empty()) log("Particles: file not found");
    const size_t slash = plistFile.rfind('/');
    // The folder comes from the name as passed in, not from the resolved path: "fx/fire.plist"
    // gives "fx/" and "fire.plist" gives an empty string.
    const std::string dirname = slash != std::string::npos ? plistFile.substr(0, slash + 1) : std::string();
    return initWithDictionary(dictionary, dirname);
}

bool ParticleSystem::initWithDictionary(const ValueMap& dictionary) { return initWithDictionary(dictionary, ""); }

bool ParticleSystem::initWithDictionary(const ValueMap& dictionary, const std::string& dirname) {
    if (!initWithTotalParticles(readInt(dictionary, "maxParticles"))) return false;
    _configName = readString(dictionary, "configName");
    _angle = readFloat(dictionary, "angle");
    _angleVar = readFloat(dictionary, "angleVariance");
    _duration = readFloat(dictionary, "duration");
    // A list with a configName has its source factor read as a float. It passes through truncToInt
    // before becoming unsigned, because converting a negative or oversized float straight to an
    // unsigned type is undefined.
    _blendFunc.src = _configName.empty() ? uint32_t(readInt(dictionary, "blendFuncSource"))
                                         : uint32_t(truncToInt(readFloat(dictionary, "blendFuncSource")));
    _blendFunc.dst = uint32_t(readInt(dictionary, "blendFuncDestination"));

    _startColor = readColor(dictionary, "startColor");
    _startColorVar = readColor(dictionary, "startColorVariance");
    _finishColor = readColor(dictionary, "finishColor");
    _finishColorVar = readColor(dictionary, "finishColorVariance");

    _startSize = readFloat(dictionary, "startParticleSize");
    _startSizeVar = readFloat(dictionary, "startParticleSizeVariance");
    _finishSize = readFloat(dictionary, "finishParticleSize");
    _finishSizeVar = readFloat(dictionary, "finishParticleSizeVariance");

    const float x = readFloat(dictionary, "sourcePositionx");
    const float y = readFloat(dictionary, "sourcePositiony");
    setPosition(x, y);
    _positionVar =
        Vec2(readFloat(dictionary, "sourcePositionVariancex"), readFloat(dictionary, "sourcePositionVariancey"));

    _rotationStart = readFloat(dictionary, "rotationStart");
    _rotationStartVar = readFloat(dictionary, "rotationStartVariance");
    _rotationEnd = readFloat(dictionary, "rotationEnd");
    _rotationEndVar = readFloat(dictionary, "rotationEndVariance");

    // A missing emitterType reads as 0, which is gravity mode. Only the chosen mode's struct is
    // filled; the other keeps the values it had.
    const int emitterType = readInt(dictionary, "emitterType");
    if (emitterType == int(Mode::GRAVITY)) {
        _emitterMode = Mode::GRAVITY;
        _gravityParams.gravity = Vec2(readFloat(dictionary, "gravityx"), readFloat(dictionary, "gravityy"));
        _gravityParams.speed = readFloat(dictionary, "speed");
        _gravityParams.speedVar = readFloat(dictionary, "speedVariance");
        _gravityParams.radialAccel = readFloat(dictionary, "radialAcceleration");
        _gravityParams.radialAccelVar = readFloat(dictionary, "radialAccelVariance");
        _gravityParams.tangentialAccel = readFloat(dictionary, "tangentialAcceleration");
        _gravityParams.tangentialAccelVar = readFloat(dictionary, "tangentialAccelVariance");
        _gravityParams.rotationIsDir = readBool(dictionary, "rotationIsDir");
    } else if (emitterType == int(Mode::RADIUS)) {
        _emitterMode = Mode::RADIUS;
        // Lists with a configName have their two radii and their rotation rate read as whole
        // numbers, so a radius of 12.5 loses its fraction. The variances are read as floats either
        // way.
        const bool integers = !_configName.empty();
        auto number = [&](const char* key) {
            return integers ? float(readInt(dictionary, key)) : readFloat(dictionary, key);
        };
        // Particles start on maxRadius and end on minRadius, so with the larger value in maxRadius
        // they spiral inward.
        _radiusParams.startRadius = number("maxRadius");
        _radiusParams.startRadiusVar = readFloat(dictionary, "maxRadiusVariance");
        _radiusParams.endRadius = number("minRadius");
        _radiusParams.endRadiusVar =
            dictionary.count("minRadiusVariance") ? readFloat(dictionary, "minRadiusVariance") : 0.0f;
        _radiusParams.rotatePerSecond = number("rotatePerSecond");
        _radiusParams.rotatePerSecondVar = readFloat(dictionary, "rotatePerSecondVariance");
    } else {
        // Any mode but gravity simulates as radius mode; with no radius keys read, nothing circles.
        log("Invalid emitterType in config file");
        _emitterMode = Mode::RADIUS;
    }

    _lifespan = readFloat(dictionary, "particleLifespan");
    _lifespanVar = readFloat(dictionary, "particleLifespanVariance");
    // A full system in one lifespan. A zero lifespan gives an infinite (or undefined) rate: the
    // emission step clamps what it makes of it to the free slots.
    _emissionRate = float(_totalParticles) / _lifespan;

    // A batched system stops before the texture step, since setTexture leads to updateBlendFunc,
    // which asserts that there is no batch node.
    if (_batchNode) return true;
    // Cleared before loading, because setTexture may turn it on through updateBlendFunc.
    _opacityModifyRGB = false;
    if (!loadTextureFromDictionary(dictionary, dirname)) return false;
    // Tested with count because an absent key would read as 0 and overwrite the member's default
    // of 1.
    if (dictionary.count("yCoordFlipped")) _yCoordFlipped = readInt(dictionary, "yCoordFlipped");
    if (!_texture) log("%s : %s", "initWithDictionary", "tern: Warning: ParticleSystemQuad system without a texture");
    return true;
}

// Tries the named file first and falls back to the embedded image, which is base64 text around
// compressed image data. Each decoding stage hands over a heap buffer that this method owns and
// frees on success and on failure.
bool ParticleSystem::loadTextureFromDictionary(const ValueMap& dictionary, const std::string& dirname) {
    TextureCache* cache = GLEnvironment::get()->getTextureCache();
    const std::string name = textureFilePath(readString(dictionary, "textureFileName"), dirname);
    if (!name.empty() && cache) {
        FileUtils* files = FileUtils::getInstance();
        // Missing-file popups are switched off for this one lookup, as the embedded image may
        // still supply the texture. The previous setting is put back before the result is
        // examined, so no return path leaves popups off.
        const bool notify = files->isPopupNotify();
        files->setPopupNotify(false);
        Texture2D* texture = cache->addImage(name);
        files->setPopupNotify(notify);
        if (texture) {
            setTexture(texture);
            return true;
        }
    }
    // Neither a loaded file nor embedded data still counts as success; the caller only logs a
    // system without a texture.
    if (!dictionary.count("textureImageData")) return true;

    const std::string data = readString(dictionary, "textureImageData");
    if (data.empty()) {
        log("textureData can't be empty!");
        return true;
    }
    unsigned char* decoded = nullptr;
    const int decodedLength =
        data.size() <= UINT_MAX
            ? base64Decode(reinterpret_cast<const unsigned char*>(data.data()), unsigned(data.size()), &decoded)
            : 0;
    if (!decoded || decodedLength <= 0) {
        std::free(decoded);
        log("TNParticleSystem: error decoding textureImageData");
        return false;
    }
    unsigned char* inflated = nullptr;
    const int64_t inflatedLength = ZipUtils::inflateMemory(decoded, decodedLength, &inflated);
    std::free(decoded);
    if (!inflated || inflatedLength <= 0) {
        std::free(inflated);
        log("TNParticleSystem: error ungzipping textureImageData");
        return false;
    }
    auto* image = new Image();
    const bool decodedImage = image->initWithImageData(inflated, inflatedLength);
    std::free(inflated);
    if (!decodedImage) {
        image->release();
        log("TNParticleSystem: error init image with Data");
        return false;
    }
    // The list's full path is part of the cache key, so two list files that embed different images
    // under the same texture name get separate entries.
    Texture2D* texture = cache ? cache->addImage(image, _plistFile + name) : nullptr;
    // Gives up this method's own reference to the image, whether or not the cache made a texture
    // of it.
    image->release();
    if (texture) setTexture(texture);
    return true;
}

// Texture and blending

void ParticleSystem::setTexture(Texture2D* texture) {
    // Setting the current texture again changes nothing, the blend function included.
    if (_texture == texture) return;
    // The new texture is retained before the old one is released, so it survives even if the old
    // one was all that kept it alive.
    TN_SAFE_RETAIN(texture);
    TN_SAFE_RELEASE(_texture);
    _texture = texture;
    updateBlendFunc();
}

// Fits the blend state to the texture's alpha. Only the pair ONE, ONE_MINUS_SRC_ALPHA is adjusted:
// a premultiplied texture keeps it and has opacity applied to the colour channels too, while a
// straight-alpha texture switches to ALPHA_NON_PREMULTIPLIED. Other pairs stay as chosen, with the
// opacity flag off.
void ParticleSystem::updateBlendFunc() {
    TN_ASSERT(!_batchNode, "Can't change blending functions when the particle is being batched");
    if (!_texture) return;
    const bool premultiplied = _texture->hasPremultipliedAlpha();
    _opacityModifyRGB = false;
    if (_blendFunc.src == kGL_ONE && _blendFunc.dst == kGL_ONE_MINUS_SRC_ALPHA) {
        if (premultiplied) {
            _opacityModifyRGB = true;
        } else {
            _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
        }
    }
}

// The stored pair can differ from the one asked for: ALPHA_PREMULTIPLIED on a straight-alpha
// texture ends up as ALPHA_NON_PREMULTIPLIED. Without a texture the pair is kept as given until
// setTexture adapts it.
void ParticleSystem::setBlendFunc(const BlendFunc& blendFunc) {
    if (_blendFunc.src == blendFunc.src && _blendFunc.dst == blendFunc.dst) return;
    _blendFunc = blendFunc;
    updateBlendFunc();
}

bool ParticleSystem::isBlendAdditive() const { return _blendFunc == BlendFunc::ADDITIVE; }

void ParticleSystem::setBlendAdditive(bool additive) {
    if (additive) {
        _blendFunc = BlendFunc::ADDITIVE;
    } else if (_texture && !_texture->hasPremultipliedAlpha()) {
        _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    } else {
        _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    }
}

// Moves the limit within the allocated slots without reallocating. With 150 allocated, going down
// to 100 and back to 150 is fine, while 151 trips the assertion.
void ParticleSystem::setTotalParticles(int totalParticles) {
    totalParticles = saneParticleCount(totalParticles);
    TN_ASSERT(totalParticles <= _allocatedParticles, "Particle: resizing particle array only supported for quads");
    _totalParticles = totalParticles;
}

// Mode parameters

#define TN_GRAVITY_ONLY() TN_ASSERT(_emitterMode == Mode::GRAVITY, "Particle Mode should be Gravity")
// Initialisation with a plain count selects gravity mode, so code that builds a radius system by
// hand must call setEmitterMode before using the radius accessors. Switching modes erases nothing,
// as each mode has its own struct.
#define TN_RADIUS_ONLY() TN_ASSERT(_emitterMode == Mode::RADIUS, "Particle Mode should be Radius")

// Returns a reference to the member, so a caller holding it sees later setGravity calls.
const Vec2& ParticleSystem::getGravity() {
    TN_GRAVITY_ONLY();
    return _gravityParams.gravity;
}
void ParticleSystem::setGravity(const Vec2& gravity) {
    TN_GRAVITY_ONLY();
    _gravityParams.gravity = gravity;
}
float ParticleSystem::getSpeed() const {
    TN_GRAVITY_ONLY();
    return _gravityParams.speed;
}
void ParticleSystem::setSpeed(float speed) {
    TN_GRAVITY_ONLY();
    _gravityParams.speed = speed;
}
float ParticleSystem::getSpeedVar() const {
    TN_GRAVITY_ONLY();
    return _gravityParams.speedVar;
}
void ParticleSystem::setSpeedVar(float speedVar) {
    TN_GRAVITY_ONLY();
    _gravityParams.speedVar = speedVar;
}
float ParticleSystem::getTangentialAccel() const {
    TN_GRAVITY_ONLY();
    return _gravityParams.tangentialAccel;
}
void ParticleSystem::setTangentialAccel(float t) {
    TN_GRAVITY_ONLY();
    _gravityParams.tangentialAccel = t;
}
float ParticleSystem::getTangentialAccelVar() const {
    TN_GRAVITY_ONLY();
    return _gravityParams.tangentialAccelVar;
}
void ParticleSystem::setTangentialAccelVar(float t) {
    TN_GRAVITY_ONLY();
    _gravityParams.tangentialAccelVar = t;
}
float ParticleSystem::getRadialAccel() const {
    TN_GRAVITY_ONLY();
    return _gravityParams.radialAccel;
}
void ParticleSystem::setRadialAccel(float t) {
    TN_GRAVITY_ONLY();
    _gravityParams.radialAccel = t;
}
float ParticleSystem::getRadialAccelVar() const {
    TN_GRAVITY_ONLY();
    return _gravityParams.radialAccelVar;
}
void ParticleSystem::setRadialAccelVar(float t) {
    TN_GRAVITY_ONLY();
    _gravityParams.radialAccelVar = t;
}
bool ParticleSystem::getRotationIsDir() const {
    TN_GRAVITY_ONLY();
    return _gravityParams.rotationIsDir;
}
void ParticleSystem::setRotationIsDir(bool t) {
    TN_GRAVITY_ONLY();
    _gravityParams.rotationIsDir = t;
}

float ParticleSystem::getStartRadius() const {
    TN_RADIUS_ONLY();
    return _radiusParams.startRadius;
}
void ParticleSystem::setStartRadius(float startRadius) {
    TN_RADIUS_ONLY();
    _radiusParams.startRadius = startRadius;
}
float ParticleSystem::getStartRadiusVar() const {
    TN_RADIUS_ONLY();
    return _radiusParams.startRadiusVar;
}
void ParticleSystem::setStartRadiusVar(float startRadiusVar) {
    TN_RADIUS_ONLY();
    _radiusParams.startRadiusVar = startRadiusVar;
}
float ParticleSystem::getEndRadius() const {
    TN_RADIUS_ONLY();
    return _radiusParams.endRadius;
}
// The marker START_RADIUS_EQUAL_TO_END_RADIUS (-1) is stored here like any other radius, without
// being interpreted.
void ParticleSystem::setEndRadius(float endRadius) {
    TN_RADIUS_ONLY();
    _radiusParams.endRadius = endRadius;
}
float ParticleSystem::getEndRadiusVar() const {
    TN_RADIUS_ONLY();
    return _radiusParams.endRadiusVar;
}
void ParticleSystem::setEndRadiusVar(float endRadiusVar) {
    TN_RADIUS_ONLY();
    _radiusParams.endRadiusVar = endRadiusVar;
}
float ParticleSystem::getRotatePerSecond() const {
    TN_RADIUS_ONLY();
    return _radiusParams.rotatePerSecond;
}
// Kept in degrees as given, whereas the per-particle angle in ParticleData is in radians.
void ParticleSystem::setRotatePerSecond(float degrees) {
    TN_RADIUS_ONLY();
    _radiusParams.rotatePerSecond = degrees;
}
float ParticleSystem::getRotatePerSecondVar() const {
    TN_RADIUS_ONLY();
    return _radiusParams.rotatePerSecondVar;
}
void ParticleSystem::setRotatePerSecondVar(float degrees) {
    TN_RADIUS_ONLY();
    _radiusParams.rotatePerSecondVar = degrees;
}

#undef TN_GRAVITY_ONLY
#undef TN_RADIUS_ONLY

}  // namespace tern
