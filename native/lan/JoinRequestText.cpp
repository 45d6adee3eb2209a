#include "native/lan/JoinRequestText.h"

#include <rapidjson/reader.h>

#include <climits>
#include <cstdint>
#include <string>

#include "game/bridge/WireKinds.h"
#include "game/bridge/WireLimits.h"

namespace {

// The host's nesting cap (wire::kMaxDepth); game/net is above this side.
constexpr int kMaxDepth = 32;

// Follows the parse: the objects that may be a join (the root, or an element of a root array) and, in
// each, the first value of each member the host reads.
class JoinRequestEvents : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, JoinRequestEvents> {
public:
    bool found() const { return _found; }

    bool Default() { return member(false); }
    bool Int(int) { return member(_key == Member::SLOT); }
    bool Uint(unsigned value) { return member(_key == Member::SLOT && value <= unsigned(INT_MAX)); }
    bool Int64(int64_t value) { return member(_key == Member::SLOT && value >= INT_MIN && value <= INT_MAX); }
    bool Uint64(uint64_t value) { return member(_key == Member::SLOT && value <= uint64_t(INT_MAX)); }
    bool String(const char* text, rapidjson::SizeType length, bool) {
        const std::string_view value(text, length);
        if (_key == Member::NAME) return member(value == wire::kJoinRequestName);
        return member(_key == Member::GAMEPAD && length > 0 && length <= wire::kMaxGamepadNameBytes);
    }
    bool Key(const char* text, rapidjson::SizeType length, bool) {
        if (_depth == _joinDepth) {
            const std::string_view key(text, length);
            _key = key == "name"          ? Member::NAME
                   : key == "slotUID"     ? Member::SLOT
                   : key == "gamepadName" ? Member::GAMEPAD
                                          : Member::OTHER;
        }
        return true;
    }
    bool StartObject() {
        member(false);
        if (_depth == 0 || (_depth == 1 && _rootIsArray)) {
            _joinDepth = _depth + 1;
            _seen = _good = 0;
            _key = Member::OTHER;
        }
        return enter();
    }
    bool EndObject(rapidjson::SizeType) {
        if (_depth == _joinDepth) {
            _found = _found || _good == kAllMembers;
            _joinDepth = -1;
        }
        --_depth;
        return true;
    }
    bool StartArray() {
        member(false);
        if (_depth == 0) _rootIsArray = true;
        return enter();
    }
    bool EndArray(rapidjson::SizeType) {
        --_depth;
        return true;
    }

private:
    enum class Member { OTHER = 0, NAME = 1, SLOT = 2, GAMEPAD = 4 };
    static constexpr unsigned kAllMembers = 7;

    // A value at the level of a join's members: counts for its key when it is the key's first.
    bool member(bool good) {
        if (_depth != _joinDepth || _key == Member::OTHER) return true;
        const unsigned bit = unsigned(_key);
        if (!(_seen & bit) && good) _good |= bit;
        _seen |= bit;
        _key = Member::OTHER;
        return true;
    }
    bool enter() { return ++_depth <= kMaxDepth; }

    int _depth = 0;
    int _joinDepth = -1;  // the depth of the members of the object that may be a join
    bool _rootIsArray = false;
    Member _key = Member::OTHER;
    unsigned _seen = 0;
    unsigned _good = 0;
    bool _found = false;
};

}  // namespace

bool isJoinRequestText(std::string_view text) {
    // A raw NUL is no JSON the host reads, and would end the in-place stream early.
    if (text.find('\0') != std::string_view::npos) return false;
    std::string copy(text);
    rapidjson::InsituStringStream stream(copy.data());
    JoinRequestEvents events;
    rapidjson::Reader reader;
    const rapidjson::ParseResult result =
        reader.Parse<rapidjson::kParseInsituFlag | rapidjson::kParseValidateEncodingFlag>(stream, events);
    return !result.IsError() && events.found();
}
