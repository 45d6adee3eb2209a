// Particle lists: any property-list bytes, read as a particle list, must give a system (or a clean
// refusal) that emits, simulates, restarts, resizes and writes its quads without crashing, with no
// more live particles than it has slots. Texture file names are kept inside a folder that does not
// exist; embedded image data is decoded, and textures go to a backend that calls no GL.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tern/base/AutoreleasePool.h"
#include "tern/base/Log.h"
#include "tern/base/Value.h"
#include "tern/particle/ParticleSystemQuad.h"
#include "tern/platform/Plist.h"
#include "tern/renderer/TextureBackend.h"
#include "tern/renderer/TextureCache.h"
#include "tern/scene/Director.h"
#include "tools/support/NullTextureBackend.h"

namespace {

tern::tools::NullTextureBackend backend;

void tameTextureName(tern::ValueMap& list) {
    auto name = list.find("textureFileName");
    if (name == list.end() || name->second.getType() != tern::Value::Type::STRING) return;
    std::string safe;
    for (char c : name->second.asString()) {
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.') safe += c;
    }
    name->second = tern::Value("fuzz_missing_folder/" + safe);
}

// Each step costs a system its capacity (a list without a lifespan refills every slot at each step),
// so an input asking for thousands of particles took a thousand times as long as one asking for a few
// and found nothing more. Capacities above this are read as this; the clamp at MAX_PARTICLES is the
// unit tests' matter.
constexpr int kMostParticles = 256;

void tameCapacity(tern::ValueMap& list) {
    auto capacity = list.find("maxParticles");
    if (capacity == list.end() || capacity->second.isNull()) return;
    const tern::Value& value = capacity->second;
    using Type = tern::Value::Type;
    if (value.getType() >= Type::VECTOR) return;
    const bool tooMany = value.getType() == Type::UNSIGNED ? value.asUnsignedInt() > unsigned(kMostParticles)
                                                           : value.asInt() > kMostParticles;
    if (tooMany) capacity->second = tern::Value(kMostParticles);
}

void checkCounts(tern::ParticleSystem* system) {
    if (system->getParticleCount() < 0 || system->getParticleCount() > system->getTotalParticles() ||
        system->getTotalParticles() > tern::ParticleSystem::MAX_PARTICLES)
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    tern::setLogEnabled(false);
    tern::Director::getInstance();
    tern::TextureBackend::set(&backend);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tern::Value root;
    if (!tern::plist::parse(reinterpret_cast<const char*>(data), size, root)) return 0;
    if (root.getType() != tern::Value::Type::MAP) return 0;
    tern::ValueMap list = root.asValueMap();
    tameTextureName(list);
    tameCapacity(list);

    if (tern::ParticleSystemQuad* system = tern::ParticleSystemQuad::create(list)) {
        for (float dt : {0.0f, 1.0f / 60, 0.1f, 1.0f / 60}) {
            system->update(dt);
            checkCounts(system);
        }
        system->resetSystem();
        system->update(1.0f / 60);
        system->addParticles(100000);
        checkCounts(system);
        system->setTotalParticles(system->getTotalParticles() / 2 + 1);
        system->update(1.0f / 60);
        checkCounts(system);
    }

    tern::PoolManager::getInstance()->getCurrentPool()->clear();
    tern::Director::getInstance()->getTextureCache()->removeAllTextures();
    return 0;
}
