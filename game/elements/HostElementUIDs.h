#pragma once
// The host's source of new element UIDs for elements that, while the host judges their contacts,
// announce new elements of their own (the area bullet's ring of explosions). The host's world
// installs itself when it is made and removes itself when it goes; clients install nothing, and
// there such elements announce nothing (nothing would listen to the announcement anyway).
class qvGameWorld;

namespace HostElementUIDs {

// Replaces the installed source.
void install(qvGameWorld* world);
// Removes the source when it is this one.
void uninstall(qvGameWorld* world);
// A new host UID, or 0 without a source.
int next();

}  // namespace HostElementUIDs
