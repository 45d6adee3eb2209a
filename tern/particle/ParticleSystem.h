#pragma once
// Particle systems: a node that emits short-lived points with a position, colour, size and spin that
// change linearly or under simple physics over their life, in gravity mode (particles fly off with a
// speed and feel gravity, radial and tangential acceleration) or radius mode (particles circle the
// emitter on a changing radius). ParticleSystem simulates; ParticleSystemQuad (ParticleSystemQuad.h)
// draws each particle as a textured quad; ParticleBatchNode (ParticleBatchNode.h) draws several
// systems of one texture with one command.
//
// A system takes its parameters and texture from a particle list (a property-list dictionary; the key
// table is initWithDictionary's). Lists are files a user can replace: every value is checked for its
// kind, counts come only from finite numbers and stay within the particle arrays, and at most
// MAX_PARTICLES particles are kept. A bad list logs and gives a system that emits what it can.
//
// The system updates itself once per frame while it is in the running scene. Main thread only.
#include <cstdint>
#include <string>

#include "tern/base/Value.h"
#include "tern/math/ternTypes.h"
#include "tern/scene/Node.h"
#include "tern/scene/Protocols.h"

namespace tern {

class ParticleBatchNode;
class Texture2D;

// Something that can be started and stopped.
class PlayableProtocol {
public:
    virtual ~PlayableProtocol() = default;
    virtual void start() = 0;
    virtual void stop() = 0;
};

// The particles as a structure of arrays: slot i of every array belongs to particle i.
class ParticleData {
public:
    ParticleData() = default;
    ~ParticleData() { release(); }
    ParticleData(const ParticleData&) = delete;
    ParticleData& operator=(const ParticleData&) = delete;

    // Arrays of count slots (contents undefined); false, with no arrays, when memory runs out.
    [[nodiscard]] bool init(int count);
    // Frees every array; safe to call again.
    void release();
    void copyParticle(int destination, int source);

    float* posx = nullptr;  // points, relative to the emission point at birth
    float* posy = nullptr;
    float* startPosX = nullptr;  // the emission point at birth, in the space of the position type
    float* startPosY = nullptr;
    float* colorR = nullptr;  // 0 to 1
    float* colorG = nullptr;
    float* colorB = nullptr;
    float* colorA = nullptr;
    float* deltaColorR = nullptr;  // per second
    float* deltaColorG = nullptr;
    float* deltaColorB = nullptr;
    float* deltaColorA = nullptr;
    float* size = nullptr;  // points
    float* deltaSize = nullptr;
    float* rotation = nullptr;  // degrees
    float* deltaRotation = nullptr;
    float* timeToLive = nullptr;         // seconds; dead at 0 or less
    unsigned int* atlasIndex = nullptr;  // quad within the system's run of a batch atlas
    float* dirX = nullptr;               // gravity mode: velocity, points per second
    float* dirY = nullptr;
    float* radialAccel = nullptr;
    float* tangentialAccel = nullptr;
    float* angle = nullptr;  // radius mode: radians
    float* angularSpeed = nullptr;
    float* radius = nullptr;
    float* deltaRadius = nullptr;
    int maxCount = 0;
};

// -1 + (seed & 0x7FFF) / 16384 after one step of a linear congruential generator on the seed.
float RANDOM_M11(unsigned int* seed);

class ParticleSystem : public Node, public TextureProtocol, public PlayableProtocol {
public:
    enum class Mode : int32_t { GRAVITY = 0, RADIUS = 1 };
    // How emitted particles follow when the node moves: they keep their place in the world, in the
    // parent's space, or move with the node.
    enum class PositionType : int32_t { WORLD = 0, PARENT = 1, EMITTER = 2 };

    // Markers: emit forever, keep the start size, keep the start radius.
    static constexpr float DURATION_INFINITY = -1.0f;
    static constexpr float START_SIZE_EQUAL_TO_END_SIZE = -1.0f;
    static constexpr float START_RADIUS_EQUAL_TO_END_RADIUS = -1.0f;
    // The most particles one system keeps (a quad's indices are 16-bit).
    static constexpr int MAX_PARTICLES = 16384;

    // Autoreleased system from a particle list file, or null.
    static ParticleSystem* create(const std::string& plistFile);
    static ParticleSystem* createWithTotalParticles(int numberOfParticles);

    ~ParticleSystem() override;

    // initWithTotalParticles(150).
    bool init() override;
    // Capacity below 0 counts as 0, above MAX_PARTICLES as MAX_PARTICLES (logged).
    [[nodiscard]] virtual bool initWithTotalParticles(int numberOfParticles);
    [[nodiscard]] bool initWithFile(const std::string& plistFile);
    [[nodiscard]] bool initWithDictionary(const ValueMap& dictionary);
    // dirname is empty or ends with "/": the folder the list's texture file is taken from.
    [[nodiscard]] bool initWithDictionary(const ValueMap& dictionary, const std::string& dirname);

    // Emission and life.
    void addParticles(int count);
    void update(float dt) override;
    virtual void updateWithNoTime();
    void stopSystem();
    // Starts emitting afresh; the live particles die at the next update.
    void resetSystem();
    bool isFull() const { return _particleCount == _totalParticles; }
    void start() override { resetSystem(); }
    void stop() override { stopSystem(); }
    void onEnter() override;
    void onExit() override;
    virtual void updateParticleQuads() {}
    virtual void postStep() {}

    virtual bool isAutoRemoveOnFinish() const { return _isAutoRemoveOnFinish; }
    virtual void setAutoRemoveOnFinish(bool value) { _isAutoRemoveOnFinish = value; }

    // Gravity mode only (asserted).
    virtual const Vec2& getGravity();
    virtual void setGravity(const Vec2& gravity);
    virtual float getSpeed() const;
    virtual void setSpeed(float speed);
    virtual float getSpeedVar() const;
    virtual void setSpeedVar(float speed);
    virtual float getTangentialAccel() const;
    virtual void setTangentialAccel(float t);
    virtual float getTangentialAccelVar() const;
    virtual void setTangentialAccelVar(float t);
    virtual float getRadialAccel() const;
    virtual void setRadialAccel(float t);
    virtual float getRadialAccelVar() const;
    virtual void setRadialAccelVar(float t);
    virtual bool getRotationIsDir() const;
    virtual void setRotationIsDir(bool t);
    // Radius mode only (asserted).
    virtual float getStartRadius() const;
    virtual void setStartRadius(float startRadius);
    virtual float getStartRadiusVar() const;
    virtual void setStartRadiusVar(float startRadiusVar);
    virtual float getEndRadius() const;
    virtual void setEndRadius(float endRadius);
    virtual float getEndRadiusVar() const;
    virtual void setEndRadiusVar(float endRadiusVar);
    virtual float getRotatePerSecond() const;
    virtual void setRotatePerSecond(float degrees);
    virtual float getRotatePerSecondVar() const;
    virtual void setRotatePerSecondVar(float degrees);

    virtual bool isActive() const { return _isActive; }
    virtual bool isBlendAdditive() const;
    virtual void setBlendAdditive(bool value);

    virtual ParticleBatchNode* getBatchNode() const { return _batchNode; }
    virtual void setBatchNode(ParticleBatchNode* batchNode);
    int getAtlasIndex() const { return _atlasIndex; }
    void setAtlasIndex(int index) { _atlasIndex = index; }

    int getParticleCount() const { return _particleCount; }
    virtual int getTotalParticles() const { return _totalParticles; }
    // Within the slots allocated (asserted): quad systems override it to grow.
    virtual void setTotalParticles(int totalParticles);
    float getEmissionRate() const { return _emissionRate; }
    void setEmissionRate(float rate) { _emissionRate = rate; }

    float getDuration() const { return _duration; }
    void setDuration(float duration) { _duration = duration; }
    const Vec2& getPosVar() const { return _positionVar; }
    void setPosVar(const Vec2& positionVar) { _positionVar = positionVar; }
    float getLife() const { return _lifespan; }
    void setLife(float life) { _lifespan = life; }
    float getLifeVar() const { return _lifespanVar; }
    void setLifeVar(float lifeVar) { _lifespanVar = lifeVar; }
    float getAngle() const { return _angle; }
    void setAngle(float angle) { _angle = angle; }
    float getAngleVar() const { return _angleVar; }
    void setAngleVar(float angleVar) { _angleVar = angleVar; }
    Mode getEmitterMode() const { return _emitterMode; }
    void setEmitterMode(Mode mode) { _emitterMode = mode; }
    float getStartSize() const { return _startSize; }
    void setStartSize(float size) { _startSize = size; }
    float getStartSizeVar() const { return _startSizeVar; }
    void setStartSizeVar(float sizeVar) { _startSizeVar = sizeVar; }
    float getEndSize() const { return _finishSize; }
    void setEndSize(float size) { _finishSize = size; }
    float getEndSizeVar() const { return _finishSizeVar; }
    void setEndSizeVar(float sizeVar) { _finishSizeVar = sizeVar; }
    const Color4F& getStartColor() const { return _startColor; }
    void setStartColor(const Color4F& color) { _startColor = color; }
    const Color4F& getStartColorVar() const { return _startColorVar; }
    void setStartColorVar(const Color4F& color) { _startColorVar = color; }
    const Color4F& getEndColor() const { return _finishColor; }
    void setEndColor(const Color4F& color) { _finishColor = color; }
    const Color4F& getEndColorVar() const { return _finishColorVar; }
    void setEndColorVar(const Color4F& color) { _finishColorVar = color; }
    float getStartSpin() const { return _rotationStart; }
    void setStartSpin(float spin) { _rotationStart = spin; }
    float getStartSpinVar() const { return _rotationStartVar; }
    void setStartSpinVar(float spin) { _rotationStartVar = spin; }
    float getEndSpin() const { return _rotationEnd; }
    void setEndSpin(float spin) { _rotationEnd = spin; }
    float getEndSpinVar() const { return _rotationEndVar; }
    void setEndSpinVar(float spin) { _rotationEndVar = spin; }
    PositionType getPositionType() const { return _positionType; }
    void setPositionType(PositionType type) { _positionType = type; }
    const std::string& getConfigName() const { return _configName; }
    int getYCoordFlipped() const { return _yCoordFlipped; }
    // The full path of the list the system was read from; empty when made from a dictionary.
    const std::string& getResourceFile() const { return _plistFile; }
    // The particles, for inspection; slots 0 to getParticleCount() - 1 are alive.
    const ParticleData& getParticleData() const { return _particleData; }

    Texture2D* getTexture() const override { return _texture; }
    // Retains the new texture and fits the blend function to its alpha.
    void setTexture(Texture2D* texture) override;
    void setBlendFunc(const BlendFunc& blendFunc) override;
    const BlendFunc& getBlendFunc() const override { return _blendFunc; }
    void setOpacityModifyRGB(bool opacityModifyRGB) override { _opacityModifyRGB = opacityModifyRGB; }
    bool isOpacityModifyRGB() const override { return _opacityModifyRGB; }

    void setScaleX(float newScaleX) override { Node::setScaleX(newScaleX); }
    void setScaleY(float newScaleY) override { Node::setScaleY(newScaleY); }
    void setScale(float s) override { Node::setScale(s); }
    using Node::setScale;
    void setRotation(float newRotation) override { Node::setRotation(newRotation); }

protected:
    ParticleSystem() = default;

    virtual void updateBlendFunc();
    // The texture named by the list ("textureFileName", else "textureImageData"); false when embedded
    // image data is present but cannot be turned into a texture.
    bool loadTextureFromDictionary(const ValueMap& dictionary, const std::string& dirname);
    // Where particles are emitted from now, in the space of the position type.
    Vec2 emissionPoint() const;
    // A count clamped to 0..MAX_PARTICLES, logged when it had to change.
    static int saneParticleCount(int count);

    bool _isAutoRemoveOnFinish = false;
    std::string _plistFile;
    float _elapsed = 0.0f;

    struct {
        Vec2 gravity;
        float speed = 0.0f;
        float speedVar = 0.0f;
        float tangentialAccel = 0.0f;
        float tangentialAccelVar = 0.0f;
        float radialAccel = 0.0f;
        float radialAccelVar = 0.0f;
        bool rotationIsDir = false;
    } _gravityParams;

    struct {
        float startRadius = 0.0f;
        float startRadiusVar = 0.0f;
        float endRadius = 0.0f;
        float endRadiusVar = 0.0f;
        float rotatePerSecond = 0.0f;
        float rotatePerSecondVar = 0.0f;
    } _radiusParams;

    ParticleData _particleData;
    std::string _configName;
    float _emitCounter = 0.0f;
    ParticleBatchNode* _batchNode = nullptr;  // not retained
    int _atlasIndex = 0;
    int _allocatedParticles = 0;
    bool _isActive = true;
    int _particleCount = 0;
    float _duration = 0.0f;
    Vec2 _positionVar;
    float _lifespan = 0.0f;
    float _lifespanVar = 0.0f;
    float _angle = 0.0f;
    float _angleVar = 0.0f;
    Mode _emitterMode = Mode::GRAVITY;
    float _startSize = 0.0f;
    float _startSizeVar = 0.0f;
    float _finishSize = 0.0f;
    float _finishSizeVar = 0.0f;
    Color4F _startColor{0, 0, 0, 0};
    Color4F _startColorVar{0, 0, 0, 0};
    Color4F _finishColor{0, 0, 0, 0};
    Color4F _finishColorVar{0, 0, 0, 0};
    float _rotationStart = 0.0f;
    float _rotationStartVar = 0.0f;
    float _rotationEnd = 0.0f;
    float _rotationEndVar = 0.0f;
    float _emissionRate = 0.0f;
    int _totalParticles = 0;
    Texture2D* _texture = nullptr;  // retained
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    bool _opacityModifyRGB = false;
    int _yCoordFlipped = 1;
    PositionType _positionType = PositionType::WORLD;
};

}  // namespace tern
