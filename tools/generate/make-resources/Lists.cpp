// The property lists and copied files: the speech list, the rifle's muzzle particles and the two
// fonts, which are free fonts copied from Debian packages (tools/install-deps.sh installs them).
#include <zlib.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "Output.h"
#include "tern/base/Value.h"
#include "tern/base/base64.h"
#include "tern/platform/FileUtils.h"

namespace resources {
namespace {

// Builds one array of lines per level, numbered from 0, and names each key in the manifest as it
// goes; the list is written once, when all the levels are in.
void writeSpeeches(Output& out) {
    // Lines of the campaign's first levels; the speech model reads "level_%i" arrays of strings.
    const std::vector<std::vector<std::string>> levels = {
        {"Welcome to the pitch, rookie.", "Reach the gate and keep your head down.",
         "The doors open when the wave is gone."},
        {"They are coming from the north.", "Grab a gun from the crates."},
        {"The big one is waiting behind the last door.", "Good luck."},
    };
    tern::ValueMap root;
    for (size_t level = 0; level < levels.size(); ++level) {
        tern::ValueVector lines;
        for (const std::string& line : levels[level]) lines.emplace_back(line);
        const std::string key = "level_" + std::to_string(level);
        root[key] = lines;
        out.manifest.add("key", key, "speeches.xml");
    }
    if (!tern::FileUtils::getInstance()->writeValueMapToFile(root, out.common + "speeches.xml"))
        out.fail("could not write speeches.xml");
    out.manifest.add("file", "speeches.xml");
}

// Returns the PNG's bytes deflated by zlib and turned into base64 text, or an empty string when
// the file is missing or empty or compression fails. It reads the picture back from disk, so the
// picture must be saved first.
std::string embeddedImage(const std::string& pngPath) {
    std::ifstream in(pngPath, std::ios::binary);
    const std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // compressBound gives the worst-case length for the buffer; compress2 then puts the real
    // length into `size`, so only that much of `packed` is encoded.
    uLongf size = compressBound(uLong(png.size()));
    std::string packed(size, '\0');
    if (png.empty() || compress2(reinterpret_cast<Bytef*>(packed.data()), &size,
                                 reinterpret_cast<const Bytef*>(png.data()), uLong(png.size()), 9) != Z_OK)
        return "";
    char* text = nullptr;
    const int length = tern::base64Encode(reinterpret_cast<const unsigned char*>(packed.data()), unsigned(size), &text);
    std::string result(text ? text : "", length > 0 ? size_t(length) : 0);
    // The encoder allocates the text and leaves freeing it to the caller; `result` holds its own
    // copy by now.
    std::free(text);
    return result;
}

// A short yellow burst along +x: the rifle turns and restarts it for every shot.
void writeParticles(Output& out) {
    Picture dot(32, 32);
    // Large discs first, so each smaller and more opaque one lands on top: alpha climbs from 15 at
    // radius 15 to 239 at radius 1. Radius 16 would give -1, which wraps to 255.
    for (int r = 15; r > 0; --r)
        dot.disc(16, 16, float(r), withAlpha(kWhite, static_cast<unsigned char>(255 - r * 16)));
    if (!dot.savePng(out.common + "wpnparticles1.png")) out.ok = false;

    tern::ValueMap p;
    // Enters a key in the list and the manifest together, so neither can lack one the other has.
    // The argument's type picks the Value's type: 0 is stored as an integer and 0.0f as a float.
    auto set = [&](const std::string& key, auto v) {
        p[key] = tern::Value(v);
        out.manifest.add("key", key, "wpnparticles1.plist");
    };
    set("maxParticles", 40);
    set("configName", "wpnparticles1");
    set("angle", 0.0f);
    set("angleVariance", 12.0f);
    set("duration", 0.12f);
    set("blendFuncSource", 770);
    set("blendFuncDestination", 1);
    // Red, green, blue, alpha, in the order of `channels`: a light orange-yellow fading to a clear
    // red. Only green varies between particles, by 0.1.
    const float start[4] = {1.0f, 0.85f, 0.3f, 1.0f}, finish[4] = {1.0f, 0.3f, 0.1f, 0.0f};
    const char* channels[4] = {"Red", "Green", "Blue", "Alpha"};
    for (int i = 0; i < 4; ++i) {
        set(std::string("startColor") + channels[i], start[i]);
        set(std::string("startColorVariance") + channels[i], i == 1 ? 0.1f : 0.0f);
        set(std::string("finishColor") + channels[i], finish[i]);
        set(std::string("finishColorVariance") + channels[i], 0.0f);
    }
    set("startParticleSize", 14.0f);
    set("startParticleSizeVariance", 4.0f);
    set("finishParticleSize", 4.0f);
    set("finishParticleSizeVariance", 2.0f);
    set("sourcePositionx", 0.0f);
    set("sourcePositiony", 0.0f);
    set("sourcePositionVariancex", 2.0f);
    set("sourcePositionVariancey", 2.0f);
    set("rotationStart", 0.0f);
    set("rotationStartVariance", 30.0f);
    set("rotationEnd", 0.0f);
    set("rotationEndVariance", 30.0f);
    set("emitterType", 0);
    set("gravityx", 0.0f);
    set("gravityy", 0.0f);
    set("speed", 320.0f);
    set("speedVariance", 80.0f);
    set("radialAcceleration", 0.0f);
    set("radialAccelVariance", 0.0f);
    set("tangentialAcceleration", 0.0f);
    set("tangentialAccelVariance", 0.0f);
    set("rotationIsDir", true);
    // Radius-mode keys, read only by a radius emitter: kept so the list names every key.
    set("maxRadius", 0);
    set("maxRadiusVariance", 0.0f);
    set("minRadius", 0);
    set("minRadiusVariance", 0.0f);
    set("rotatePerSecond", 0);
    set("rotatePerSecondVariance", 0.0f);
    set("particleLifespan", 0.25f);
    set("particleLifespanVariance", 0.08f);
    set("textureFileName", "wpnparticles1.png");
    // The same picture inside the list, used only when the file cannot be loaded.
    set("textureImageData", embeddedImage(out.common + "wpnparticles1.png"));
    set("yCoordFlipped", 1);
    if (!tern::FileUtils::getInstance()->writeValueMapToFile(p, out.common + "wpnparticles1.plist"))
        out.fail("could not write wpnparticles1.plist");
    out.manifest.add("file", "wpnparticles1.plist");
}

// Reads the whole source into memory, then writes it through `out`. A missing source and an empty
// one look the same here and both count as a failure, recorded in `out`, so the caller need not
// test the result.
bool copyFile(Output& out, const std::string& from, const std::string& to) {
    std::ifstream in(from, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty()) {
        out.fail("missing " + from + " (run tools/install-deps.sh)");
        return false;
    }
    out.text(to, bytes);
    return true;
}

void writeFonts(Output& out) {
    const std::string dir = out.common + "fonts/";
    if (!createFolder(dir)) {
        out.ok = false;
        return;
    }
    struct Font {
        const char* name;
        const char* source;
        const char* package;
    };
    const Font fonts[] = {
        {"Poster.ttf", "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf", "fonts-comfortaa"},
        {"Display-Regular.otf", "/usr/share/fonts/opentype/league-spartan/LeagueSpartan-Regular.otf",
         "fonts-league-spartan"},
    };
    for (const Font& f : fonts) {
        copyFile(out, f.source, dir + f.name);
        copyFile(out, std::string("/usr/share/doc/") + f.package + "/copyright", dir + f.name + ".copyright");
        out.manifest.add("file", std::string("fonts/") + f.name);
    }
}

}  // namespace

// The three parts don't depend on one another; a failure is noted in `out` and the next part still
// runs.
void writeLists(Output& out) {
    writeSpeeches(out);
    writeParticles(out);
    writeFonts(out);
}

}  // namespace resources
