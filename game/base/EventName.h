#pragma once
// An event's name with the type of the payload it carries, so that a poster and its listeners agree
// on the payload by using the same constant. QVEventDispatcher::dispatchEvent and QVEventData::post
// take only a payload of that type; QVEventData::read hands it back and stops the program when the
// record holds another. The name still converts to a string for listeners and the untyped calls.
#include <concepts>
#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>

// The payload of an event that carries nothing.
struct NoPayload {};

template <typename Payload>
struct EventName {
    using PayloadType = Payload;
    const char* name;

    constexpr operator const char*() const { return name; }
    operator std::string() const { return name; }
    friend bool operator==(const EventName& event, std::string_view other) { return other == event.name; }
    friend bool operator==(const EventName& event, std::nullptr_t) { return event.name == nullptr; }
    friend bool operator==(const EventName& event, const char* other) {
        return other && event == std::string_view(other);
    }
};

// What may be posted under an EventName<Payload>: that very type, or for a pointer payload a pointer
// that converts to it (a derived class, nullptr). No numeric conversions: an int is no bool.
template <typename Value, typename Payload>
inline constexpr bool kPointerPayloadConverts =
    std::conjunction_v<std::is_pointer<Payload>, std::is_convertible<Value, Payload>>;
template <typename Value, typename Payload>
concept PayloadFor = std::same_as<std::remove_cvref_t<Value>, Payload> || kPointerPayloadConverts<Value, Payload>;
