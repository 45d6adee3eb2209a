/*
 * Holds the replaceable link settings and passes web addresses on to the platform's browser call.
 * Each setting is a function static filled from its build macro on first use; getLink and setLink
 * reach it through the same accessor. Opening does not consult the settings, so the caller passes
 * the address itself.
 */
#include "game/menus/MenuLinks.h"

#include <strings.h>

#include "game/base/GameLog.h"
#include "tern/platform/Application.h"

#ifndef GRUBBLETON_FACEBOOK_URL
#define GRUBBLETON_FACEBOOK_URL ""
#endif
#ifndef GRUBBLETON_TWITTER_URL
#define GRUBBLETON_TWITTER_URL ""
#endif
#ifndef GRUBBLETON_NEWSLETTER_URL
#define GRUBBLETON_NEWSLETTER_URL ""
#endif

namespace {

std::string& linkSetting(MenuLinks::Link link) {
    static std::string facebook = GRUBBLETON_FACEBOOK_URL;
    static std::string twitter = GRUBBLETON_TWITTER_URL;
    static std::string newsletter = GRUBBLETON_NEWSLETTER_URL;
    switch (link) {
    case MenuLinks::Link::Facebook:
        return facebook;
    case MenuLinks::Link::Twitter:
        return twitter;
    // Falls to the return after the switch, so that every path returns a setting.
    case MenuLinks::Link::Newsletter:
        break;
    }
    return newsletter;
}

bool hasWebScheme(const std::string& url) {
    for (const char* scheme : {"http://", "https://"}) {
        const size_t n = std::char_traits<char>::length(scheme);
        if (url.size() > n && strncasecmp(url.c_str(), scheme, n) == 0) return true;
    }
    return false;
}

}  // namespace

const std::string& MenuLinks::getLink(Link link) { return linkSetting(link); }

void MenuLinks::setLink(Link link, const std::string& url) { linkSetting(link) = url; }

bool MenuLinks::openInBrowser(const std::string& url) {
    if (url.empty()) {
        gameLog("MenuLinks: no address set; nothing opened");
        return false;
    }
    if (!hasWebScheme(url)) {
        gameLog("MenuLinks: \"%s\" is no http or https address; not opened", url.c_str());
        return false;
    }
    return tern::Application::getInstance()->openURL(url);
}
