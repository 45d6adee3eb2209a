/*
 * Builds request URLs for the web endpoint and hands them to an installed sender. Both getUrl()
 * forms put the user id first and percent-encode values, and an empty URL is their sign that there
 * is nothing to send. sendRequest() and logUser() stop at that sign or at a missing sender.
 */
#include "game/models/UsageLog.h"

#include <memory>

#include "game/base/GameLog.h"
#include "game/models/GlobalLevelModel.h"
#include "tern/network/HttpClient.h"
#include "tern/network/HttpRequest.h"

#ifndef GRUBBLETON_WEB_ENDPOINT
// Used only when the build defines none; setWebEndpoint() can replace it in a log that exists.
#define GRUBBLETON_WEB_ENDPOINT ""
#endif

namespace {

// Returned by reference so that sharedInstance() can fill the pointer and forgetSharedInstance()
// reset it.
std::unique_ptr<UsageLog>& sharedLog() {
    static std::unique_ptr<UsageLog> log;
    return log;
}

bool isUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.' || c == '~';
}

std::string percentEncode(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string encoded;
    for (const char byte : text) {
        // A plain char may be signed: byte 0xC3 would be negative and index outside `hex`. As
        // unsigned it gives 12 and 3, so "%C3".
        const auto c = static_cast<unsigned char>(byte);
        if (isUnreserved(c)) {
            encoded += char(c);
        } else {
            encoded += '%';
            encoded += hex[c >> 4];
            encoded += hex[c & 15];
        }
    }
    return encoded;
}

// "a=b c&d" gives "a=b%20c&d": the value after each pair's first "=" is encoded, keys stay.
std::string encodeQueryValues(const std::string& query) {
    std::string result;
    size_t start = 0;
    // "<=" lets a closing "&" count: "a=b&" runs again at start 4 with an empty pair and keeps its
    // "&".
    while (start <= query.size()) {
        size_t end = query.find('&', start);
        if (end == std::string::npos) end = query.size();
        std::string pair = query.substr(start, end - start);
        size_t equals = pair.find('=');
        // start > 0 covers an empty first pair: in "&a=b" the result is still empty at the second
        // pair, yet needs its "&".
        if (!result.empty() || start > 0) result += '&';
        if (equals == std::string::npos) {
            result += pair;
        } else {
            // Only the first "=" divides: "a=b=c" gives "a=b%3Dc".
            result += pair.substr(0, equals + 1) + percentEncode(pair.substr(equals + 1));
        }
        start = end + 1;
    }
    return result;
}

}  // namespace

UsageLog* UsageLog::sharedInstance() {
    // The user id is read once, here; a later change of it does not reach this object.
    if (!sharedLog()) sharedLog() = std::make_unique<UsageLog>(GlobalLevelModel::sharedInstance()->getUserID());
    return sharedLog().get();
}

void UsageLog::forgetSharedInstance() { sharedLog().reset(); }

UsageLog::UsageLog(int userId) : _userId(userId), _endpoint(GRUBBLETON_WEB_ENDPOINT) {}

std::string UsageLog::getUrl(const std::string& query) const {
    if (_endpoint.empty()) return "";
    return _endpoint + "?userid=" + std::to_string(_userId) + "&" + encodeQueryValues(query);
}

std::string UsageLog::getUrl(const std::vector<std::pair<std::string, std::string>>& pairs) const {
    if (_endpoint.empty()) return "";
    std::string url = _endpoint + "?userid=" + std::to_string(_userId);
    // Keys go in as they are, so they must already be fit for a URL.
    for (const auto& [key, value] : pairs) url += "&" + key + "=" + percentEncode(value);
    return url;
}

void UsageLog::sendRequest(const std::string& url) const {
    if (url.empty()) return;
    if (!_sender) {
        gameLog("UsageLog::sendRequest: no HTTP client; not sent");
        return;
    }
    _sender(url);
}

void UsageLog::logUser(const std::string& query) const {
    const std::string url = getUrl("action=log&" + query);
    if (url.empty()) return;
    // The line keeps the name it had before the log left the persisted data: log readers match it.
    gameLog("GlobalLevelModel::logUser url %s", url.c_str());
    // Tested here although sendRequest() has the same test, so that the log line names this call.
    if (!_sender) {
        gameLog("UsageLog::logUser: no HTTP client; not sent");
        return;
    }
    _sender(url);
}

UsageLog::RequestSender UsageLog::httpSender() {
    return [](const std::string& url) {
        auto* request = new tern::network::HttpRequest();
        request->setUrl(url);
        request->setRequestType(tern::network::HttpRequest::Type::GET);
        tern::network::HttpClient::getInstance()->send(request);
        // Gives up the reference that `new` made; the request is not touched after this.
        request->release();
    };
}
