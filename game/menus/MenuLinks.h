#pragma once
// The web links of the menus: the start hub's three addresses (settings, empty by default) and the
// one way a link reaches the browser. Main thread only.
#include <string>

class MenuLinks {
public:
    enum class Link { Facebook, Twitter, Newsletter };

    // The build's setting unless replaced; empty means no link.
    static const std::string& getLink(Link link);
    static void setLink(Link link, const std::string& url);

    // Hands an http or https address to the user's browser (xdg-open, the address as one argument);
    // anything else, an empty address included, is refused with a log line. True when it was opened.
    static bool openInBrowser(const std::string& url);
};
