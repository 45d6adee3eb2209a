#pragma once
// Helpers on the scene graph: node searches and bounding boxes, screen and node capture, sprites from
// built-in images. Main thread only. The numeric helpers of the same namespace are in
// tern/base/ternUtils.h.
#include <functional>
#include <string>
#include <vector>

namespace tern {

class Image;
class Node;
class Rect;
class Sprite;

namespace utils {
// Saves the next drawn frame of the window to filename (".png" as RGB, or ".jpg"); an absolute
// path is used as it is, a bare file name lands in the writable folder. The file is written on the
// async task pool's file worker; afterCaptured(written, path) then runs on the main thread in a
// later frame. A second request in the same frame is refused with a warning and its callback is
// never called; a frame that comes while an earlier capture is still saving is refused with
// (false, filename). The callback may be empty.
void captureScreen(const std::function<void(bool, const std::string&)>& afterCaptured, const std::string& filename);
// As captureScreen, the callback also given the frame's pixels (first row on top) so that a caller
// showing them need not read the file back: valid during the call only, null when none were read.
// An empty filename writes no file: the callback then tells whether pixels were read.
void captureScreen(const std::function<void(bool, const std::string&, Image*)>& afterCaptured,
                   const std::string& filename);
// The capture itself: reads the frame buffer now. Called by captureScreen's render command, right
// after the frame was rendered.
void onCaptureScreen(const std::function<void(bool, const std::string&)>& afterCaptured, const std::string& filename);
void onCaptureScreen(const std::function<void(bool, const std::string&, Image*)>& afterCaptured,
                     const std::string& filename);

// The first descendant named name (tag tag): all direct children of a node are looked at before
// the first of them is searched; the root itself never matches. Null for a null root or no match.
Node* findChild(Node* levelRoot, const char* name);
Node* findChild(Node* levelRoot, int tag);
// Renders node and its children into an off-screen target of its content size times scale (each side
// truncated) and returns the pixels, first row on top, as a new image the caller releases (not
// autoreleased). Runs the director's renderer at once. Needs the GL view.
Image* captureNode(Node* startNode, float scale = 1.0f);

// Every node that node.enumerateChildren reports for the pattern, in that order. Not retained.
std::vector<Node*> findChildren(const Node& node, const std::string& name);
// World-space box around the node's own content and that of its visible descendants; an invisible
// child hides its subtree. The empty rectangle when nothing has a size.
Rect getCascadeBoundingBox(Node* node);
// An autoreleased sprite showing the image encoded in base64 text, with nearest-neighbour filtering.
// Meant for images built into the program: text that does not decode to an image is a programming
// error (assertion). Null when the texture cannot be made.
Sprite* createSpriteFromBase64(const char* base64String);
}  // namespace utils

}  // namespace tern
