#include "game/net/ApplyCommand.h"

#include "tern/base/Create.h"
#include "tern/base/Macros.h"

ApplyCommand* ApplyCommand::create(int64_t applyTime, tern::Ref* command) {
    ApplyCommand* apply = tern::autoreleasedOrNull(new ApplyCommand(), true);
    apply->applyTime = applyTime;
    apply->setCommandFromServer(command);
    return apply;
}

ApplyCommand::~ApplyCommand() {
    setCommandFromServer(nullptr);
    setCommand2ExecuteOnClient(nullptr);
}

void ApplyCommand::setCommandFromServer(tern::Ref* command) {
    if (command == _commandFromServer) return;
    TN_SAFE_RETAIN(command);
    TN_SAFE_RELEASE(_commandFromServer);
    _commandFromServer = command;
}

void ApplyCommand::setCommand2ExecuteOnClient(tern::Ref* executor) {
    if (executor == _executor) return;
    TN_SAFE_RETAIN(executor);
    TN_SAFE_RELEASE(_executor);
    _executor = executor;
}
