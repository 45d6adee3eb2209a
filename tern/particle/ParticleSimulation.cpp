// The life of a particle system from frame to frame: emission, ageing, motion in gravity and radius
// mode, colour, size and spin ramps, removal, and starting and stopping.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "tern/math/Vec2.h"
#include "tern/particle/ParticleBatchNode.h"
#include "tern/particle/ParticleSystem.h"

namespace tern {

namespace {

constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kRadiansToDegrees = 57.29578f;

// The unit vector of (x, y) into *out; a vector too short to have a direction leaves *out as it was.
void nomalize_point(float x, float y, Vec2* out) {
    float n = x * x + y * y;
    if (n == 1.0f) {
        out->x = x;
        out->y = y;
        return;
    }
    n = std::sqrt(n);
    if (n < 1.999999982e-37f) return;
    n = 1.0f / n;
    out->x = x * n;
    out->y = y * n;
}

}  // namespace

// Particle storage

bool ParticleData::init(int count) {
    release();
    // One slot at least, so that a system of no particles still has arrays to point at.
    const size_t slots = size_t(std::max(count, 1));
    float** floats[] = {&posx,       &posy,        &startPosX,       &startPosY,     &colorR,       &colorG,
                        &colorB,     &colorA,      &deltaColorR,     &deltaColorG,   &deltaColorB,  &deltaColorA,
                        &size,       &deltaSize,   &rotation,        &deltaRotation, &timeToLive,   &dirX,
                        &dirY,       &radialAccel, &tangentialAccel, &angle,         &angularSpeed, &radius,
                        &deltaRadius};
    bool ok = true;
    for (float** array : floats) {
        *array = static_cast<float*>(std::malloc(slots * sizeof(float)));
        ok = ok && *array;
    }
    atlasIndex = static_cast<unsigned int*>(std::malloc(slots * sizeof(unsigned int)));
    if (!ok || !atlasIndex) {
        release();
        return false;
    }
    maxCount = std::max(count, 0);
    return true;
}

void ParticleData::release() {
    float** floats[] = {&posx,       &posy,        &startPosX,       &startPosY,     &colorR,       &colorG,
                        &colorB,     &colorA,      &deltaColorR,     &deltaColorG,   &deltaColorB,  &deltaColorA,
                        &size,       &deltaSize,   &rotation,        &deltaRotation, &timeToLive,   &dirX,
                        &dirY,       &radialAccel, &tangentialAccel, &angle,         &angularSpeed, &radius,
                        &deltaRadius};
    for (float** array : floats) {
        std::free(*array);
        *array = nullptr;
    }
    std::free(atlasIndex);
    atlasIndex = nullptr;
    maxCount = 0;
}

void ParticleData::copyParticle(int d, int s) {
    float* floats[] = {posx,     posy,          startPosX,   startPosY,   colorR,      colorG,      colorB,
                       colorA,   deltaColorR,   deltaColorG, deltaColorB, deltaColorA, size,        deltaSize,
                       rotation, deltaRotation, timeToLive,  dirX,        dirY,        radialAccel, tangentialAccel,
                       angle,    angularSpeed,  radius,      deltaRadius};
    for (float* array : floats) array[d] = array[s];
    atlasIndex[d] = atlasIndex[s];
}

float RANDOM_M11(unsigned int* seed) {
    *seed = *seed * 134775813u + 1u;
    // Exponent of 2.0 with 15 random mantissa bits: a float from 2.0 to just below 4.0.
    const uint32_t bits = 0x40000000u | ((*seed & 0x7FFFu) << 8);
    return std::bit_cast<float>(bits) - 3.0f;
}

// Emission

Vec2 ParticleSystem::emissionPoint() const {
    switch (_positionType) {
    case PositionType::WORLD:
        return convertToWorldSpace(Vec2::ZERO);
    case PositionType::PARENT:
        return _position;
    default:
        return Vec2::ZERO;
    }
}

void ParticleSystem::addParticles(int count) {
    unsigned int seed = static_cast<unsigned int>(std::rand());
    // Never past the slots that exist, whatever the caller asks.
    const int room = std::max(0, std::min(_totalParticles, _allocatedParticles) - _particleCount);
    count = std::clamp(count, 0, room);
    const int start = _particleCount;
    _particleCount += count;
    const int end = _particleCount;
    ParticleData& p = _particleData;
    auto r = [&seed] { return RANDOM_M11(&seed); };

    for (int i = start; i < end; ++i) p.timeToLive[i] = std::max(0.0f, _lifespan + _lifespanVar * r());
    for (int i = start; i < end; ++i) p.posx[i] = _positionVar.x * r();
    for (int i = start; i < end; ++i) p.posy[i] = _positionVar.y * r();

    for (int i = start; i < end; ++i) p.colorR[i] = clampf(_startColor.r + _startColorVar.r * r(), 0, 1);
    for (int i = start; i < end; ++i) p.colorG[i] = clampf(_startColor.g + _startColorVar.g * r(), 0, 1);
    for (int i = start; i < end; ++i) p.colorB[i] = clampf(_startColor.b + _startColorVar.b * r(), 0, 1);
    for (int i = start; i < end; ++i) p.colorA[i] = clampf(_startColor.a + _startColorVar.a * r(), 0, 1);
    // The end colours go into the delta arrays first, then become changes per second.
    for (int i = start; i < end; ++i) p.deltaColorR[i] = clampf(_finishColor.r + _finishColorVar.r * r(), 0, 1);
    for (int i = start; i < end; ++i) p.deltaColorG[i] = clampf(_finishColor.g + _finishColorVar.g * r(), 0, 1);
    for (int i = start; i < end; ++i) p.deltaColorB[i] = clampf(_finishColor.b + _finishColorVar.b * r(), 0, 1);
    for (int i = start; i < end; ++i) p.deltaColorA[i] = clampf(_finishColor.a + _finishColorVar.a * r(), 0, 1);
    for (int i = start; i < end; ++i) {
        p.deltaColorR[i] = (p.deltaColorR[i] - p.colorR[i]) / p.timeToLive[i];
        p.deltaColorG[i] = (p.deltaColorG[i] - p.colorG[i]) / p.timeToLive[i];
        p.deltaColorB[i] = (p.deltaColorB[i] - p.colorB[i]) / p.timeToLive[i];
        p.deltaColorA[i] = (p.deltaColorA[i] - p.colorA[i]) / p.timeToLive[i];
    }

    for (int i = start; i < end; ++i) p.size[i] = std::max(0.0f, _startSize + _startSizeVar * r());
    if (_finishSize != START_SIZE_EQUAL_TO_END_SIZE) {
        for (int i = start; i < end; ++i) {
            const float endSize = std::max(0.0f, _finishSize + _finishSizeVar * r());
            p.deltaSize[i] = (endSize - p.size[i]) / p.timeToLive[i];
        }
    } else {
        for (int i = start; i < end; ++i) p.deltaSize[i] = 0.0f;
    }

    for (int i = start; i < end; ++i) p.rotation[i] = _rotationStart + _rotationStartVar * r();
    for (int i = start; i < end; ++i) {
        const float endRotation = _rotationEnd + _rotationEndVar * r();
        p.deltaRotation[i] = (endRotation - p.rotation[i]) / p.timeToLive[i];
    }

    const Vec2 origin = emissionPoint();
    for (int i = start; i < end; ++i) p.startPosX[i] = origin.x;
    for (int i = start; i < end; ++i) p.startPosY[i] = origin.y;

    if (_emitterMode == Mode::GRAVITY) {
        for (int i = start; i < end; ++i)
            p.radialAccel[i] = _gravityParams.radialAccel + _gravityParams.radialAccelVar * r();
        for (int i = start; i < end; ++i)
            p.tangentialAccel[i] = _gravityParams.tangentialAccel + _gravityParams.tangentialAccelVar * r();
        for (int i = start; i < end; ++i) {
            const float a = (_angle + _angleVar * r()) * kDegreesToRadians;
            const float speed = _gravityParams.speed + _gravityParams.speedVar * r();
            p.dirX[i] = std::cos(a) * speed;
            p.dirY[i] = std::sin(a) * speed;
            if (_gravityParams.rotationIsDir) p.rotation[i] = -std::atan2(p.dirY[i], p.dirX[i]) * kRadiansToDegrees;
        }
    } else {
        for (int i = start; i < end; ++i) p.radius[i] = _radiusParams.startRadius + _radiusParams.startRadiusVar * r();
        for (int i = start; i < end; ++i) p.angle[i] = (_angle + _angleVar * r()) * kDegreesToRadians;
        for (int i = start; i < end; ++i)
            p.angularSpeed[i] =
                (_radiusParams.rotatePerSecond + _radiusParams.rotatePerSecondVar * r()) * kDegreesToRadians;
        if (_radiusParams.endRadius != START_RADIUS_EQUAL_TO_END_RADIUS) {
            for (int i = start; i < end; ++i) {
                const float endRadius = _radiusParams.endRadius + _radiusParams.endRadiusVar * r();
                p.deltaRadius[i] = (endRadius - p.radius[i]) / p.timeToLive[i];
            }
        } else {
            for (int i = start; i < end; ++i) p.deltaRadius[i] = 0.0f;
        }
    }
}

// The frame step

void ParticleSystem::update(float dt) {
    // 1. Emission: whole particles for the time owed, never more than the free slots.
    if (_isActive && _emissionRate != 0.0f) {
        const float rate = 1.0f / _emissionRate;
        if (_particleCount < _totalParticles) {
            _emitCounter += dt;
            if (_emitCounter < 0.0f) _emitCounter = 0.0f;
        }
        const int room = std::max(0, std::min(_totalParticles, _allocatedParticles) - _particleCount);
        const float owed = _emitCounter / rate;
        // An infinite rate fills the free slots; an undefined one (NaN) emits nothing.
        const int count = owed > 0.0f ? (owed >= float(room) ? room : int(owed)) : 0;
        addParticles(count);
        if (count > 0) _emitCounter -= rate * float(count);

        _elapsed += dt;
        if (_elapsed < 0.0f) _elapsed = 0.0f;
        if (_duration != DURATION_INFINITY && _duration < _elapsed) stopSystem();
    }

    ParticleData& p = _particleData;
    // 2. Ageing, the particles just born included.
    for (int i = 0; i < _particleCount; ++i) p.timeToLive[i] -= dt;

    // 3. Removal: the last live particle takes the place of a dead one.
    for (int i = 0; i < _particleCount; ++i) {
        if (p.timeToLive[i] > 0.0f) continue;
        int last = _particleCount - 1;
        while (last > i && p.timeToLive[last] <= 0.0f) {
            --_particleCount;
            --last;
        }
        if (last != i) p.copyParticle(i, last);
        if (_batchNode) {
            const unsigned int k = p.atlasIndex[i];
            _batchNode->disableParticle(_atlasIndex + int(k));
            p.atlasIndex[last] = k;
        }
        --_particleCount;
        if (_particleCount == 0 && _isAutoRemoveOnFinish) {
            unscheduleUpdate();
            // Removing may destroy this system: nothing of it is touched afterwards.
            if (_parent) _parent->removeChild(this, true);
            return;
        }
    }

    // 4. Motion.
    if (_emitterMode == Mode::GRAVITY) {
        const float flip = float(_yCoordFlipped);
        for (int i = 0; i < _particleCount; ++i) {
            Vec2 radial = Vec2::ZERO;
            if (p.posx[i] != 0.0f || p.posy[i] != 0.0f) nomalize_point(p.posx[i], p.posy[i], &radial);
            Vec2 tangential(-radial.y, radial.x);
            radial *= p.radialAccel[i];
            tangential *= p.tangentialAccel[i];
            const Vec2 acceleration = radial + tangential + _gravityParams.gravity;
            p.dirX[i] += acceleration.x * dt;
            p.dirY[i] += acceleration.y * dt;
            p.posx[i] += p.dirX[i] * dt * flip;
            p.posy[i] += p.dirY[i] * dt * flip;
        }
    } else {
        for (int i = 0; i < _particleCount; ++i) p.angle[i] += p.angularSpeed[i] * dt;
        for (int i = 0; i < _particleCount; ++i) p.radius[i] += p.deltaRadius[i] * dt;
        for (int i = 0; i < _particleCount; ++i) p.posx[i] = -std::cos(p.angle[i]) * p.radius[i];
        for (int i = 0; i < _particleCount; ++i)
            p.posy[i] = -std::sin(p.angle[i]) * p.radius[i] * float(_yCoordFlipped);
    }

    // 5. Colour, size and spin.
    for (int i = 0; i < _particleCount; ++i) p.colorR[i] += p.deltaColorR[i] * dt;
    for (int i = 0; i < _particleCount; ++i) p.colorG[i] += p.deltaColorG[i] * dt;
    for (int i = 0; i < _particleCount; ++i) p.colorB[i] += p.deltaColorB[i] * dt;
    for (int i = 0; i < _particleCount; ++i) p.colorA[i] += p.deltaColorA[i] * dt;
    for (int i = 0; i < _particleCount; ++i) p.size[i] = std::max(0.0f, p.size[i] + p.deltaSize[i] * dt);
    for (int i = 0; i < _particleCount; ++i) p.rotation[i] += p.deltaRotation[i] * dt;

    // 6. Hand over to drawing.
    updateParticleQuads();
    if (_visible && !_batchNode) postStep();
}

void ParticleSystem::updateWithNoTime() { update(0.0f); }

void ParticleSystem::stopSystem() {
    _isActive = false;
    _elapsed = _duration;
    _emitCounter = 0.0f;
}

void ParticleSystem::resetSystem() {
    _isActive = true;
    _elapsed = 0.0f;
    for (int i = 0; i < _particleCount; ++i) _particleData.timeToLive[i] = 0.0f;
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    // After the updates of priority 0.
    scheduleUpdateWithPriority(1);
}

void ParticleSystem::onExit() {
    unscheduleUpdate();
    Node::onExit();
}

void ParticleSystem::setBatchNode(ParticleBatchNode* batchNode) {
    if (_batchNode == batchNode) return;
    _batchNode = batchNode;
    if (batchNode) {
        const int slots = std::min(_totalParticles, _particleData.maxCount);
        for (int i = 0; i < slots; ++i) _particleData.atlasIndex[i] = unsigned(i);
    }
}

}  // namespace tern
