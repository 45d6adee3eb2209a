#pragma once
// The usage log and the news address: requests to the game's web endpoint, each carrying the
// player's user id. Sends nothing while no endpoint is set (the build's GRUBBLETON_WEB_ENDPOINT by
// default) or no request sender is installed. Main thread only.
#include <functional>
#include <string>
#include <utility>
#include <vector>

class UsageLog {
public:
    // Sends one HTTP GET of the URL and ignores the answer.
    using RequestSender = std::function<void(const std::string& url)>;

    // Created by the first call for the shared persisted data's user id; never destroyed.
    static UsageLog* sharedInstance();
    // Tests: lets the shared one go with its endpoint and sender, so that the next call starts anew
    // for the user id then read. Nothing may hold the old one.
    static void forgetSharedInstance();

    explicit UsageLog(int userId);

    // The endpoint's address, "?userid=<id>&", then the query with every value percent-encoded.
    // Empty while no endpoint is set.
    std::string getUrl(const std::string& query) const;
    // The same with the query given as (key, raw value) pairs, so that a value may hold "&" or "=".
    std::string getUrl(const std::vector<std::pair<std::string, std::string>>& pairs) const;
    // One GET of the URL through the request sender; nothing for an empty URL or without a sender.
    void sendRequest(const std::string& url) const;
    // Sends "action=log&<query>" to the endpoint; nothing without an endpoint or a sender.
    void logUser(const std::string& query) const;

    // Scheme, host and path; empty sends nothing.
    void setWebEndpoint(const std::string& endpoint) { _endpoint = endpoint; }
    const std::string& getWebEndpoint() const { return _endpoint; }
    // How requests leave; the application installs httpSender() once the engine's HTTP client exists.
    void setRequestSender(RequestSender sender) { _sender = std::move(sender); }
    // A GET through the engine's HTTP client with no answer handler: the answer and any failure are
    // ignored.
    static RequestSender httpSender();

private:
    int _userId;
    std::string _endpoint;
    RequestSender _sender;
};
