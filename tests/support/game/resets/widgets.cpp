// After each test of a binary that links game/widgets: the shared button container takes presses
// again, with no keyboard flag and no button of the test registered or preselected.
#include "game/widgets/ButtonContainer.h"
#include "game/widgets/ButtonHelper.h"
#include "support/EachTestAlone.h"

namespace {

const bool kAdded = tern::test::afterEachTest([] {
    ButtonContainer* container = ButtonContainer::sharedInstance();
    for (tern::Ref* button :
         std::vector<tern::Ref*>(container->getRegisteredButtons().begin(), container->getRegisteredButtons().end())) {
        container->removeButton(button);
    }
    ButtonHelper::enable(true);
    ButtonHelper::setKeyboardEvent(false);
});

}  // namespace
