#pragma once
// Support for the particle tests: particle lists built as dictionaries (or written as files), and
// image data packed the way lists embed it.
#include <fstream>
#include <iterator>
#include <string>

#include "tern/base/Value.h"
#include "tools/support/TmxWriter.h"

namespace tern::test {

// A gravity-mode list: `count` white, opaque particles of size 8 living `life` seconds, emitted
// forever at count / life per second, flying right at 10 points per second without gravity. Every
// spread is 0, so each particle's path is exact.
inline ValueMap particleList(int count = 10, float life = 1.0f) {
    ValueMap list;
    list["maxParticles"] = Value(count);
    list["particleLifespan"] = Value(life);
    list["duration"] = Value(-1.0f);
    list["emitterType"] = Value(0);
    list["speed"] = Value(10.0f);
    list["startParticleSize"] = Value(8.0f);
    list["finishParticleSize"] = Value(8.0f);
    list["blendFuncSource"] = Value(1);
    list["blendFuncDestination"] = Value(771);
    for (const char* prefix : {"startColor", "finishColor"}) {
        for (const char* channel : {"Red", "Green", "Blue", "Alpha"}) list[std::string(prefix) + channel] = Value(1.0f);
    }
    return list;
}

inline std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Base64 text of the bytes, gzip-compressed first when gzip is set.
inline std::string embedded(const std::string& bytes, bool gzip = true) {
    return tmxwriter::base64Text(gzip ? tmxwriter::deflateBytes(bytes, true) : bytes);
}

}  // namespace tern::test
