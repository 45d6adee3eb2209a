/*
 * Holds the shared vector that marks a body value as not given.
 */
#include "game/net/HostElementCommands.h"

const tern::Vec2& ElementBodyUpdateCommand::UNDEFINED_VALUE() {
    static const tern::Vec2 undefined(123456.0f, 123456.0f);
    return undefined;
}
