#pragma once
// The host's rules of touching elements. Each tick of the host's fixed update walks the contacts of
// the match's world; a touching pair is decided by the first row of the table below whose two kinds
// it holds, in either order, and the row's rule gets the pair in the row's order. The kinds make a
// pair match one row at most, but a bullet counts as a bullet against an explosion too (the first
// row). A pair no row names (walls, decoration and characters, two pick-ups) changes nothing. Every
// outcome goes out as host commands (HostOutcomes), but for the kill, dodge counts, kept in the
// match record's counting stats.
//
// Host only. Handed the host's senders, the match's world, the match and the outcomes (none owned:
// the world's owner keeps the world and the outcomes while it keeps the rules; the others outlive
// them). Main thread only.
#include <cstdint>
#include <span>

class CharElementLayer;
class CollectableElementLayer;
class CurrentMatch;
class ExplosionElementLayer;
class HostOutcomes;
class HostSenders;
class MapLayer;
class MoveableElementLayer;
class VehicleElementLayer;
class qvDefaultElement;

class ContactRules {
public:
    // The kinds an element counts as, a bit each; an element may be of none (a wall).
    using Kinds = uint32_t;
    static constexpr Kinds kBullet = 1, kVehicle = 2, kDecoration = 4, kExplosion = 8, kCollectable = 16,
                           kCharacter = 32, kAnyKind = ~Kinds(0);
    static Kinds kindsOf(qvDefaultElement& element);

    // A row of the table: the kinds of the pair's first and second element, and the rule, which
    // gets them in that order.
    using Rule = void (ContactRules::*)(qvDefaultElement* first, qvDefaultElement* second);
    struct Row {
        const char* name;
        Kinds first;
        Kinds second;
        Rule rule;
    };
    // The rows in the order the walk tries them.
    static std::span<const Row> rows();
    // The first row that elements of those kinds match, in either order (swapped: the second
    // element takes the row's first place), or null.
    static const Row* rowFor(Kinds a, Kinds b, bool& swapped);

    ContactRules(HostSenders& host, MapLayer& map, const CurrentMatch& match, HostOutcomes& outcomes)
        : _host(host), _map(map), _match(match), _outcomes(outcomes) {}

    // One tick: decides every contact of the world, passing over the pairs with an element already
    // marked for removal (each outcome waits for its command, so the list does not change during the
    // walk), and every five seconds logs the contacts of bullets passed over so as one sum.
    void resolve(float dt);
    // Decides one touching pair by its row, if any.
    void decide(qvDefaultElement* first, qvDefaultElement* second);
    // Sends the vehicle entry the last walk found, if any (the later pair of the walk wins: one
    // entry per tick), and forgets it.
    void sendVehicleEntry();

    // The rules of the rows, each given the pair in its row's order.
    void bulletHits(qvDefaultElement* bullet, qvDefaultElement* other);
    void vehicleBreaksDecoration(qvDefaultElement* vehicle, qvDefaultElement* decoration);
    void explosionHits(qvDefaultElement* explosion, qvDefaultElement* other);
    void characterCollects(qvDefaultElement* item, qvDefaultElement* character);
    // Run over, or the candidate for this tick's vehicle entry.
    void vehicleMeetsCharacter(qvDefaultElement* character, qvDefaultElement* vehicle);
    void boosterKnocksDown(qvDefaultElement* first, qvDefaultElement* second);

private:
    void explosionHitsCharacter(ExplosionElementLayer* explosion, CharElementLayer* character);
    void explosionHitsVehicle(ExplosionElementLayer* explosion, VehicleElementLayer* vehicle);
    void npcCollects(CollectableElementLayer* item, CharElementLayer* character);
    void playerCollects(CollectableElementLayer* item, CharElementLayer* character);
    void vehicleRunsOver(VehicleElementLayer* vehicle, CharElementLayer* character);
    void logIgnoredContacts(float dt);
    // One kill for the character's player, counted where a character is killed: by a shot, an
    // explosion (a shell's or a mine's too) or a vehicle running it over.
    void addKill(int charUID);

    static constexpr float kIgnoredBulletLogSeconds = 5.0f;

    HostSenders& _host;
    MapLayer& _map;
    const CurrentMatch& _match;
    HostOutcomes& _outcomes;
    CharElementLayer* _enterChar = nullptr;  // the walk's vehicle entry, until it is sent
    MoveableElementLayer* _enterVehicle = nullptr;
    // Contacts of bullets on their way out, which repeat every tick: counted, logged in sums.
    int _ignoredBulletContacts = 0;
    float _ignoredBulletLogCountdown = kIgnoredBulletLogSeconds;
};
