#pragma once
// Test seams of the Linux application object.
#include <functional>
#include <string>

namespace tern {

// Receives the links that Application::openURL accepted, instead of xdg-open; answers whether the
// link was opened. An empty function restores xdg-open.
using UrlLauncher = std::function<bool(const std::string& url)>;
void setUrlLauncher(UrlLauncher launcher);

// http://, https:// or mailto: (any case), without control characters.
bool isOpenableUrl(const std::string& url);

}  // namespace tern
