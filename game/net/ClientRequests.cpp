/*
 * Writes the map request by hand, so that an empty client UID leaves no member, and looks after
 * the match update's retained slot.
 */
#include "game/net/ClientRequests.h"

#include "game/net/WireJson.h"

std::string MapCommandRequest::toString() const {
    wire::ObjectWriter writer;
    writer.text("name", kName);
    if (!clientUID.empty()) writer.text("clientUID", clientUID);
    return writer.finish();
}

MatchUpdateRequest::~MatchUpdateRequest() { setSlotData(nullptr); }

void MatchUpdateRequest::setSlotData(PlayerSlotData* slot) { game::setRetained(_slotData, slot); }
