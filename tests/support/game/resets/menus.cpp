// After each test of a binary that links game/menus: no match container maker and no web link of the
// test is left (the tests' build has none).
#include "game/menus/MatchContainerCreators.h"
#include "game/menus/MenuLinks.h"
#include "support/EachTestAlone.h"

namespace {

const bool kAdded = tern::test::afterEachTest([] {
    MatchContainerCreators::install({});
    for (MenuLinks::Link link : {MenuLinks::Link::Facebook, MenuLinks::Link::Twitter, MenuLinks::Link::Newsletter})
        MenuLinks::setLink(link, "");
});

}  // namespace
