#pragma once
// Pieces of the WebSocket client that have rules of their own: reading a URL and cutting an
// outgoing message into fragments.
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tern::network {

struct WebSocketUrl {
    std::string host;
    int port = 80;
    std::string path = "/";
    int tls = 0;
};

// "ws://" and then "wss://" are taken off the front (exactly, case-sensitive); without either the
// address is plain ws. The port is the number after the first ":" (80, or 443 for wss, when there
// is no ":"), the path "/" plus what follows the first "/", query included, and the host what
// comes before the first ":" or, without one, the first "/".
WebSocketUrl parseWebSocketUrl(const std::string& url);

// Outgoing messages go out in fragments of at most this many bytes, one per writable callback.
constexpr int64_t kWebSocketFragmentSize = 65536;

// The library's write flags for the next fragment of a message of `kind` (0 text, 1 binary) and
// `length` bytes of which `sent` are written, when the fragment holds `fragmentSize` bytes.
int webSocketWriteFlags(uint32_t kind, int64_t length, int64_t sent, int64_t fragmentSize);

// One fragment being written, with room in front for the library's frame header.
class WebSocketFrame {
public:
    // False for null bytes with a positive length, and for a frame already initialised.
    bool init(const unsigned char* buf, ssize_t len);
    // Moves past bytes the library took.
    void update(ssize_t issued);
    unsigned char* getPayload() const { return _payload; }
    ssize_t getPayloadLength() const { return _payloadLength; }
    ssize_t getFrameLength() const { return _frameLength; }

private:
    unsigned char* _payload = nullptr;
    ssize_t _payloadLength = 0;
    ssize_t _frameLength = 0;
    std::vector<unsigned char> _buffer;
};

}  // namespace tern::network
