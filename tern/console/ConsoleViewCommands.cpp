// The console's commands about the projection, the resolution, the scene graph, the textures,
// simulated touches, file uploads and the version.
#include "tern/console/Console.h"

#include <sys/socket.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sstream>

#include "tern/base/base64.h"
#include "tern/base/ternUtils.h"
#include "tern/platform/Configuration.h"
#include "tern/platform/FileUtils.h"
#include "tern/platform/GLView.h"
#include "tern/renderer/TextureCache.h"
#include "tern/scene/Director.h"
#include "tern/scene/Node.h"
#include "tern/scene/Scene.h"

namespace tern {

using namespace std::placeholders;

namespace {

// What an uploaded file name may not hold: no folder parts, nothing a shell or another system reads
// specially, no line ends.
constexpr char kInvalidFilenameChars[] = ":/\\?%*<>\"|\r\n\t";

// A swipe steps one unit at a time; beyond this many steps it is refused.
constexpr float kMaxSwipeSteps = 10000.0f;

const char* projectionName(Director::Projection projection) {
    switch (projection) {
    case Director::Projection::_2D:
        return "2d";
    case Director::Projection::_3D:
        return "3d";
    case Director::Projection::CUSTOM:
        return "custom";
    }
    return "unknown";
}

// The coordinates after the first word, each a float and finite; false when the count differs.
bool readCoordinates(const std::string& args, size_t count, float* out) {
    std::vector<std::string> parts = Console::Utility::split(args, ' ');
    if (parts.size() != count + 1) return false;
    for (size_t i = 0; i < count; ++i) {
        const std::string& part = parts[i + 1];
        if (!Console::Utility::isFloat(part) || part.size() > 255) return false;
        out[i] = float(utils::atof(part.c_str()));
        if (!std::isfinite(out[i])) return false;
    }
    return true;
}

}  // namespace

void Console::createCommandProjection() {
    addCommand({"projection", "Change or print the current projection. Args: [-h | help | 2d | 3d | ]",
                std::bind(&Console::commandProjection, this, _1, _2)});
    addSubCommand("projection", {"2d", "sets a 2D projection (orthogonal projection).",
                                 std::bind(&Console::commandProjectionSubCommand2d, this, _1, _2)});
    addSubCommand("projection", {"3d", "sets a 3D projection with a fovy=60, znear=0.5f and zfar=1500.",
                                 std::bind(&Console::commandProjectionSubCommand3d, this, _1, _2)});
}

void Console::createCommandResolution() {
    addCommand({"resolution",
                "Change or print the window resolution. Args: [-h | help | width height resolution_policy | ]",
                std::bind(&Console::commandResolution, this, _1, _2)});
    addSubCommand("resolution", {"", "", std::bind(&Console::commandResolutionSubCommandEmpty, this, _1, _2)});
}

void Console::createCommandSceneGraph() {
    addCommand({"scenegraph", "Print the scene graph", std::bind(&Console::commandSceneGraph, this, _1, _2)});
}

void Console::createCommandTexture() {
    addCommand({"texture", "Flush or print the TextureCache info. Args: [-h | help | flush | ] ",
                std::bind(&Console::commandTextures, this, _1, _2)});
    addSubCommand("texture", {"flush", "Purges the dictionary of loaded textures.",
                              std::bind(&Console::commandTexturesSubCommandFlush, this, _1, _2)});
}

void Console::createCommandTouch() {
    addCommand({"touch", "simulate touch event via console, type -h or [touch help] to list supported directives"});
    addSubCommand("touch", {"tap", "touch tap x y: simulate touch tap at (x,y).",
                            std::bind(&Console::commandTouchSubCommandTap, this, _1, _2)});
    addSubCommand("touch", {"swipe", "touch swipe x1 y1 x2 y2: simulate touch swipe from (x1,y1) to (x2,y2).",
                            std::bind(&Console::commandTouchSubCommandSwipe, this, _1, _2)});
}

void Console::createCommandUpload() {
    addCommand({"upload", "upload file. Args: [filename base64_encoded_data]",
                [this](int fd, const std::string&) { commandUpload(fd); }});
}

void Console::createCommandVersion() {
    addCommand({"version", "print version string ", std::bind(&Console::commandVersion, this, _1, _2)});
}

// The director's figures belong to the main thread: the reports are made there and sent back.

void Console::commandProjection(int fd, const std::string& /*args*/) {
    ClientTicket client = ticketFor(fd);
    Director* director = _director;
    runOnMainThread([this, client, director] {
        char text[64];
        std::snprintf(text, sizeof(text), "Current projection: %s\n", projectionName(director->getProjection()));
        postReply(client, text, true);
    });
}

void Console::commandProjectionSubCommand2d(int /*fd*/, const std::string& /*args*/) {
    Director* director = _director;
    runOnMainThread([director] { director->setProjection(Director::Projection::_2D); });
}

void Console::commandProjectionSubCommand3d(int /*fd*/, const std::string& /*args*/) {
    Director* director = _director;
    runOnMainThread([director] { director->setProjection(Director::Projection::_3D); });
}

void Console::commandResolution(int fd, const std::string& args) {
    std::istringstream stream(args);
    int width = 0, height = 0, policy = -1;
    stream >> width >> height >> policy;
    // Three integers and nothing after them, and a policy the view knows.
    const bool read = !stream.fail() && (stream >> std::ws).eof();
    if (!read || policy < 0 || policy > 4) {
        Utility::mydprintf(fd, "resolution: invalid arguments.\n");
        return;
    }
    Director* director = _director;
    runOnMainThread([director, width, height, policy] {
        if (GLView* view = director->getOpenGLView())
            view->setDesignResolutionSize(float(width), float(height), ResolutionPolicy(policy));
    });
}

void Console::commandResolutionSubCommandEmpty(int fd, const std::string& /*args*/) {
    ClientTicket client = ticketFor(fd);
    Director* director = _director;
    runOnMainThread([this, client, director] {
        GLView* view = director->getOpenGLView();
        const Size points = director->getWinSize();
        const Size pixels = director->getWinSizeInPixels();
        const Size design = view ? view->getDesignResolutionSize() : Size::ZERO;
        const int policy = view ? int(view->getResolutionPolicy()) : int(ResolutionPolicy::UNKNOWN);
        const Rect visible = view ? view->getVisibleRect() : Rect::ZERO;
        char text[512];
        std::snprintf(text, sizeof(text),
                      "Window Size:\n\t%d x %d (points)\n\t%d x %d (pixels)\n\t%d x %d (design resolution)\n"
                      "Resolution Policy: %d\nVisible Rect:\n\torigin: %d x %d\n\tsize: %d x %d\n",
                      int(points.width), int(points.height), int(pixels.width), int(pixels.height), int(design.width),
                      int(design.height), policy, int(visible.origin.x), int(visible.origin.y), int(visible.size.width),
                      int(visible.size.height));
        postReply(client, text, true);
    });
}

void Console::commandSceneGraph(int fd, const std::string& /*args*/) {
    ClientTicket client = ticketFor(fd);
    Director* director = _director;
    runOnMainThread([this, client, director] {
        std::string out = "\n";
        int total = 0;
        if (Scene* scene = director->getRunningScene()) total = printSceneGraph(out, scene, 0);
        char line[64];
        std::snprintf(line, sizeof(line), "Total Nodes: %d\n", total);
        postReply(client, out + line, true);
    });
}

int Console::printSceneGraph(std::string& out, Node* node, int depth) const {
    out.append(size_t(depth), '-');
    out += " " + node->getDescription() + "\n";
    int total = 1;
    for (Node* child : node->getChildren()) total += printSceneGraph(out, child, depth + 1);
    return total;
}

void Console::commandTextures(int fd, const std::string& /*args*/) {
    ClientTicket client = ticketFor(fd);
    Director* director = _director;
    runOnMainThread([this, client, director] {
        TextureCache* cache = director->getTextureCache();
        postReply(client, cache ? cache->getCachedTextureInfo() : std::string(), true);
    });
}

void Console::commandTexturesSubCommandFlush(int /*fd*/, const std::string& /*args*/) {
    Director* director = _director;
    runOnMainThread([director] {
        if (TextureCache* cache = director->getTextureCache()) cache->removeAllTextures();
    });
}

void Console::commandTouchSubCommandTap(int fd, const std::string& args) {
    float xy[2];
    if (!readCoordinates(args, 2, xy)) {
        const char message[] = "touch: invalid arguments.\n";
        Utility::sendToConsole(fd, message, sizeof(message) - 1);
        return;
    }
    std::srand(unsigned(std::time(nullptr)));
    _simulatedTouchId = std::rand();
    const intptr_t id = _simulatedTouchId;
    const float x = xy[0], y = xy[1];
    Director* director = _director;
    runOnMainThread([director, id, x, y] {
        GLView* view = director->getOpenGLView();
        if (!view) return;
        view->handleTouchesBegin(1, &id, &x, &y);
        view->handleTouchesEnd(1, &id, &x, &y);
    });
}

void Console::commandTouchSubCommandSwipe(int fd, const std::string& args) {
    float c[4] = {};
    bool valid = readCoordinates(args, 4, c);
    const float x1 = c[0], y1 = c[1], x2 = c[2], y2 = c[3];
    const float dX = valid ? std::fabs(x1 - x2) : 0, dY = valid ? std::fabs(y1 - y2) : 0;
    // A float counter stops counting down past 2^24; long swipes would never end.
    if (!valid || dX > kMaxSwipeSteps || dY > kMaxSwipeSteps) {
        const char message[] = "touch: invalid arguments.\n";
        Utility::sendToConsole(fd, message, sizeof(message) - 1);
        return;
    }
    std::srand(unsigned(std::time(nullptr)));
    _simulatedTouchId = std::rand();
    const intptr_t id = _simulatedTouchId;
    Director* director = _director;
    auto queue = [this, director, id](int phase, float x, float y) {
        runOnMainThread([director, id, phase, x, y] {
            GLView* view = director->getOpenGLView();
            if (!view) return;
            if (phase == 0) view->handleTouchesBegin(1, &id, &x, &y);
            if (phase == 1) view->handleTouchesMove(1, &id, &x, &y);
            if (phase == 2) view->handleTouchesEnd(1, &id, &x, &y);
        });
    };

    queue(0, x1, y1);
    const bool alongX = dX > dY;
    const float distance = alongX ? dX : dY;
    const float ratio = distance > 1 ? (alongX ? dY : dX) / distance : 0;
    auto toward = [](float from, float to) { return from < to ? 1.0f : (from > to ? -1.0f : 0.0f); };
    float x = x1, y = y1;
    const float stepX = alongX ? toward(x1, x2) : toward(x1, x2) * ratio;
    const float stepY = alongX ? toward(y1, y2) * ratio : toward(y1, y2);
    for (float counter = distance; counter > 1; counter -= 1) {
        x += stepX;
        y += stepY;
        queue(1, x, y);
    }
    queue(2, x2, y2);
}

void Console::commandUpload(int fd) {
    // The name, up to the first blank. Only a plain file name is written, inside the writable folder.
    char name[512] = "";
    size_t length = 0;
    for (int reads = 0; reads < 511; ++reads) {
        char c;
        ssize_t n = ::recv(fd, &c, 1, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        if (std::strchr(kInvalidFilenameChars, c) && c != '\0') {
            Utility::mydprintf(fd, "upload: invalid file name!\n");
            return;
        }
        if (c == ' ') break;
        name[length++] = c;
    }
    name[length] = '\0';
    const std::string fileName(name);
    if (fileName == "." || fileName == "..") {
        Utility::mydprintf(fd, "upload: invalid file name!\n");
        return;
    }

    FILE* file = nullptr;
    if (!fileName.empty()) {
        const std::string path = _uploadFolder + fileName;
        file = std::fopen(FileUtils::getInstance()->getSuitableFOpen(path).c_str(), "wb");
    }
    if (!file) {
        Utility::mydprintf(fd, "can't create file!\n");
        return;
    }

    // Groups of four base64 characters, each decoded by itself, until the line ends.
    for (;;) {
        char group[4];
        bool more = false;
        ssize_t n = readBytes(fd, group, 4, &more);
        if (n != 4 || !more) break;
        unsigned char* decoded = nullptr;
        int decodedLength = base64Decode(reinterpret_cast<unsigned char*>(group), 4, &decoded);
        if (decodedLength > 0 && decoded) std::fwrite(decoded, 1, size_t(decodedLength), file);
        std::free(decoded);
    }
    std::fclose(file);
}

void Console::commandVersion(int fd, const std::string& /*args*/) { Utility::mydprintf(fd, "%s\n", ternVersion()); }

}  // namespace tern
