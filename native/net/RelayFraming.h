#pragma once
// The text framing of the relay and TCP links, kept apart from the sockets so that it can be tested
// and fuzzed on its own.
//
// Lines end at LF; a CR right before the LF is not part of the line. Relay frames end with "!" and hold
// fields separated by ";"; a frame may span lines, and CR and LF inside a frame are removed. Message
// bodies are JSON text, in which "!" and ";" can only occur inside strings, so they travel as the
// escapes \u0021 and \u003b and reach the game's JSON reader unchanged in meaning.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "game/bridge/WireLimits.h"

// Splits a byte stream into lines. A line longer than the cap (its CR not counted) is dropped whole, up
// to its LF, and the next line is read as usual.
class LineReader {
public:
    // A line (and a relay frame) carries one message with its framing: the transports' cap on a message.
    static constexpr size_t kMaxLineBytes = wire::kMaxTransportMessageBytes;

    explicit LineReader(size_t maxLineBytes = kMaxLineBytes) : _maxLineBytes(maxLineBytes) {}

    // Appends the bytes and moves every completed line into `lines`. Returns the number of lines
    // dropped for their length during this call.
    size_t feed(std::string_view bytes, std::vector<std::string>& lines);
    // Forgets an unfinished line (a new connection starts afresh).
    void clear();
    size_t pendingBytes() const { return _partial.size(); }

private:
    std::string _partial;
    bool _skipping = false;  // inside a line that is being dropped
    size_t _maxLineBytes;
};

// The longest frame a member's request makes on the relay: the request with every byte escaped
// (escapeRelayBody makes at most six of one), and the member's id. The host reads no longer line.
constexpr size_t kMaxMemberFrameBytes = 6 * wire::kMaxRequestBytes + 256;

// Collects line text and cuts relay frames out of it. Each byte is scanned once and moved at most once,
// so the work grows with the bytes received, however many frames a line holds.
class RelayFrameBuffer {
public:
    explicit RelayFrameBuffer(size_t maxBytes = LineReader::kMaxLineBytes) : _maxBytes(maxBytes) {}

    // Appends one line's text. False when the unfinished frame would grow past the cap: the buffer is
    // then emptied (the caller logs it).
    bool append(std::string_view text);

    enum class Result {
        None,     // no complete frame is buffered
        Frame,    // `text` and `fields` hold the next frame
        NotUtf8,  // the next frame was not UTF-8 and has been dropped
    };
    // Takes the next frame: its text without CR and LF, and that text split at every ";".
    Result next(std::string& text, std::vector<std::string>& fields);
    void clear();
    // Bytes not yet taken as frames.
    size_t size() const { return _buffer.size() - _start; }
    // Bytes shifted to the front of the buffer so far: the work done beyond reading each byte once.
    size_t movedBytes() const { return _movedBytes; }

private:
    std::string _buffer;
    size_t _start = 0;    // taken frames end here
    size_t _scanned = 0;  // no "!" before this
    size_t _maxBytes;
    size_t _movedBytes = 0;
};

// The body as it travels in a relay frame: "!" and ";" as \u escapes, CR and LF (JSON white space
// where valid JSON holds them) as blanks.
std::string escapeRelayBody(std::string_view body);
// Whether the text can stand as one field of a relay line (a room name, a member id): not empty, UTF-8,
// and free of ";", "!", CR and LF.
bool isRelayField(std::string_view text);
bool isValidUtf8(std::string_view text);
