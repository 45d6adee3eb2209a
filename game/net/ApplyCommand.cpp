/*
 * Holds a command and its executor by one reference each, taken and given up through the same two
 * setters.
 */
#include "game/net/ApplyCommand.h"

#include "game/base/RetainedSetter.h"
#include "tern/base/Create.h"

ApplyCommand* ApplyCommand::create(int64_t applyTime, tern::Ref* command) {
    ApplyCommand* apply = tern::autoreleasedOrNull(new ApplyCommand(), true);
    apply->applyTime = applyTime;
    apply->setCommandFromServer(command);
    return apply;
}

ApplyCommand::~ApplyCommand() {
    // Setting null releases the held object; in a destructor these virtual calls run this class's
    // own setters.
    setCommandFromServer(nullptr);
    setCommand2ExecuteOnClient(nullptr);
}

void ApplyCommand::setCommandFromServer(tern::Ref* command) { game::setRetained(_commandFromServer, command); }

void ApplyCommand::setCommand2ExecuteOnClient(tern::Ref* executor) { game::setRetained(_executor, executor); }
