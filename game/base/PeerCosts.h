#pragma once
// What one outside peer may cost the host, in one place: every rate and bound a gate between a peer
// and the host's work, memory or log draws on (the limiters of game/base/RateLimiter.h count against
// these). The sizes of the messages themselves are in WireLimits.h. Each number says why it is what
// it is; tests/game/base/PeerCostsTest.cpp checks that honest play stays well inside them.
#include <chrono>
#include <cstddef>
#include <cstdint>

namespace peercost {

// --- What a transport hands the game from one peer ---
// A client sends its requests as they change, a frame at most: far below this, which is still below
// what the game's thread can read without falling behind.
constexpr double kMessagesPerSecond = 2048;
constexpr double kMessageBurst = 2048;
// Room for a few of the longest requests at once (64 KiB each), and a steady rate far above a
// client's (a few hundred bytes a frame).
constexpr double kBytesPerSecond = 256 * 1024;
constexpr double kByteBurst = 256 * 1024;
// A server has far fewer peers at once; past this many records the one idle longest is forgotten.
constexpr size_t kMaxPeerRecords = 1024;
// The relay connection carries every member: its own budget is this many members' worth.
constexpr double kRelayConnectionMembers = 4;
constexpr double kRelayMessagesPerSecond = kRelayConnectionMembers * kMessagesPerSecond;
constexpr double kRelayMessageBurst = kRelayConnectionMembers * kMessageBurst;
constexpr double kRelayBytesPerSecond = kRelayConnectionMembers * kBytesPerSecond;
constexpr double kRelayByteBurst = kRelayConnectionMembers * kByteBurst;

// --- What a peer can make the log say ---
// An honest client's press and release of a key, each with its line, fit in a second.
constexpr int kLogLinesPerPeerPerSecond = 4;
// Room for any line about one message; no room for a whole record.
constexpr size_t kMaxLogLineBytes = 300;
// Peers remembered at once; those past it share one allowance.
constexpr size_t kMaxLogPeers = 4096;
// Lines of all peers together in a second: many peers, or one opening connection after connection,
// each new one with an allowance of its own, still cost the log a few KB a second.
constexpr int kLogLinesPerSecond = 20;
// The transports' lines about connections and frames a peer causes (opened, closed, refused,
// dropped), of one kind, in a second.
constexpr int kTransportLogLinesPerSecond = 8;
// Lines the host's commands make a joining game write as it runs them (what it did: a weapon given, a
// goal, the result's rows), each of one kind (its format) in a second, and of all kinds together: a
// four-against-four match's result rows come at once, and what a running match does fills a second
// with far fewer; a host sending one kind of command as fast as the game runs them costs a few.
constexpr int kHostCommandLogLinesPerKindPerSecond = 8;
constexpr int kHostCommandLogLinesPerSecond = 32;

// --- What a client's requests may make the host's game do (game/net) ---
// The host's work for one client is counted in the bytes it builds and writes on the client's
// behalf; a request that finds the client's budget spent is dropped before any of that work.
// A second of it, and at once. The game's own client sends, per player, a move and an aim a frame at
// most (sticks turning, a weapon firing), a shot, a weapon change and a ping now and then; the most
// players one machine seats (all eight) at 60 frames a second cost 8 * 2 * 60 * (192 + 32) bytes,
// about 220 KB a second, and the one map of a match comes on top once.
constexpr double kHostBytesPerClientPerSecond = 512 * 1024;
constexpr double kHostByteBurstPerClient = 512 * 1024;
// What the host writes to each other peer on one machine's behalf: the answers it writes to everyone,
// counted once however many read them, per seat the machine holds (one for a machine without a seat).
// A player moving and aiming every frame (a stick turning while a weapon fires) comes to 23 KB a
// second; a running four-against-four match sends a client 7 KB in its busiest second, so a machine
// that floods raises what everyone else reads by a small multiple of that at most.
constexpr double kFanOutBytesPerSeatPerSecond = 24 * 1024;
// Half a LAN peer's queue, so that a burst of it leaves room for the match.
constexpr double kFanOutByteBurstPerSeat = 64 * 1024;
// Reading one request and deciding on it, whatever follows: refused and unknown requests cost their
// sender too.
constexpr double kRequestReadBytes = 32;
// An element request: the host command it makes the host send to everyone (a move is ~150 bytes).
constexpr double kElementRequestBytes = 192;
// The map's and the match record's bytes until the host has written one: about a full match's.
constexpr double kMapBytesBeforeFirst = 16 * 1024;
constexpr double kRecordBytesBeforeFirst = 4 * 1024;
// Maps a client is answered (a machine: for each of its connections open, since the games of one IPv6
// /64 beyond the host's own link are one machine): its client asks once when a match begins; a
// rematch soon after and a second try fit in the burst, a flood does not (it built ~7,700 maps a
// second).
constexpr double kMapsPerClientPerSecond = 1.0 / 10;
constexpr double kMapBurstPerClient = 3;
// A client asks for the map again when no answer came this long after its request (dropped because
// its machine's map budget was spent: a second game on the machine, a rematch), each try waiting
// twice as long as the one before, kMapRequestsAtMost tries in all: at 0, 4, 12 and 28 s. So each try
// still leaves a second game on the machine one map of the burst, the last comes after the budget
// has refilled a map, and a host that answers none leaves the client on the loading screen a minute
// (the last try's wait too), not for ever.
constexpr double kMapRequestResendFirstSeconds = 4;
constexpr int kMapRequestsAtMost = 4;
// Pongs a client is answered (a machine: for each of its connections open): the game's client pings
// every 0.2 s on the LAN (every second over the relay), so twice that leaves room for a late frame's
// two.
constexpr double kPongsPerClientPerSecond = 10;
constexpr double kPongBurstPerClient = 10;
// A client sends a move request again when no answer came this long after it (a request lost on the
// way), waiting twice as long after each try up to kMoveResendLongestSeconds, at most
// kMoveResendsAtMost times: a lost key press still moves the player within a second, and a host that
// never answers costs each player's requests three a second at most, soon one in two seconds.
constexpr double kMoveResendFirstSeconds = 0.3;
constexpr double kMoveResendLongestSeconds = 2.4;
constexpr int kMoveResendsAtMost = 6;
// Address groups whose budgets the host remembers at once, their connections open or closed (closing
// and opening again refills nothing): a LAN has far fewer machines. Past this the group idle longest
// is forgotten; while every one has a connection open, newcomers share one.
constexpr size_t kMaxClientBudgets = 1024;

// --- What a host may make a game that joined it do (game/net ClientIntake, game/commands) ---
// An honest host sends one batch a frame, a few dozen commands in the busiest frame of a running
// match (7 KB in its busiest second), and once a match the map, one message of at most the longest a
// client reads (1 MiB). A frame reads at most this many of the host's commands and starts at most
// this many bytes of its messages (one message at least); the rest waits for the next frames. A
// client that stalled for seconds (loading a map, 8 s measured under load) catches up within a few
// frames; a host that sends junk as fast as its link carries costs each frame no more than this.
constexpr size_t kHostCommandsPerFrame = 4096;
constexpr size_t kHostBytesPerFrame = 1024 * 1024;
// Of those, records of new elements: each becomes a node of the world with its sprites and body (two
// thousand of them cost a frame of seconds under load), where a running match adds a few a frame
// (shots, dropped items, explosions). Each counts as kHostCommandsPerFrame / this many commands.
constexpr size_t kHostElementRecordsPerFrame = 64;
// Weapon changes: each builds the character's weapon anew and may throw the old one away as a
// sprite; a running match changes a few a second (pick-ups, an empty gun). Each counts as
// kHostElementRecordsPerFrame / this many records.
constexpr size_t kHostWeaponChangesPerFrame = 16;
// Values of the commands to be queued (their records, members and items, each read into something
// kept: see kMaxHostCommandValues) that a frame reads, one command at least: the busiest frame of an
// honest host brings a few hundred, a client that stalled 8 s a few thousand a frame of its catching
// up; a host whose commands each hold thousands of records has a few of them read a frame.
constexpr size_t kHostValuesPerFrame = 32 * 1024;
// What may wait unread: many times the seconds of a stall at an honest host's rate, and several
// maps. A host whose messages pile up past it is left (the connection-lost screen says why).
constexpr size_t kHostBacklogBytes = 16 * 1024 * 1024;
// Commands a client's map queues at once, waiting for their apply times: an honest host's are due
// within a few seconds, a few hundred at most. Past it the one due last is dropped, so a host's
// commands for later never crowd out those due now.
constexpr size_t kMaxQueuedHostCommands = 8192;
// Values one queued command of the host holds: its records, each of their members and each item of
// their lists, however deep (wire::extentOf). A reader keeps something for each (an element record,
// a map entry, a list entry) until the command has run. An honest host's largest holds 59 (a position
// correction of a four-against-four match's moving elements, in a LAN match of 150 s played through
// the windows); a command past this is no honest host's, and the game leaves the host unread.
constexpr size_t kMaxHostCommandValues = 4096;
// What the game is taken to keep for each value of a queued command once read, besides its texts'
// bytes: an element record read from "{}" keeps 186 bytes of the heap (its object, two maps and a
// list, its place in the list that holds it and in the autorelease pool), a member of a record 80 (a
// map node and its key), a record nested in another's payload 117 a value (measured with glibc,
// HostCommandRegistryTest); the most of any kind, with room.
constexpr size_t kHeldBytesPerHostValue = 224;
// What the queue's commands hold in all, counted so (each command's values times
// kHeldBytesPerHostValue and its texts' bytes): an honest host's queue at its fullest held 33
// commands and 101 KB in that match. Past it the one due last is dropped, as past
// kMaxQueuedHostCommands; a host's hoard costs the game some 16 MB, not gigabytes.
constexpr size_t kMaxQueuedHostCommandBytes = 16 * 1024 * 1024;
// An apply time further ahead of the server clock than this is no honest host's: its longest delay
// is a few seconds (a bullet's record lives 10 s, the world's delayed changes under 500 s). Such a
// command is dropped on arrival instead of keeping its place in the queue for the life of the map.
constexpr int64_t kMaxApplyAheadMs = 10 * 60 * 1000;
// Of the commands that are due, a frame runs at most this many, and of those at most
// kHostElementRecordsPerFrame that add to the world; the rest run in the next frames, in their order,
// late. An honest host's busiest frame brings a few dozen, and a client that stalled 8 s catches up
// on fewer than a thousand in one frame; a host that queued thousands for one moment costs a frame
// no more than this.
constexpr size_t kHostCommandsRunPerFrame = 1024;
// Nodes a client's world holds at once (element layers, static elements, effect sprites), every one
// made from the host's records: the map brings kMaxMapElements at most (a real match's has a few
// dozen: its walls, barrels, items, the ball and the players), and a running match adds what its
// rules make live at once: eight seats firing the fastest weapon (20 shots a second, a bullet's
// record living 10 s at most) come to 1,600, mines, explosions, their debris, tanks and dropped
// weapons a few hundred more. Past it a record that would add a node is dropped.
constexpr size_t kMaxWorldNodes = 4096;
// Records one map may drop for those bounds (the queue full, an absurd apply time, the world full)
// before the game takes the host for one that floods it and leaves (THE HOST SENT TOO MUCH). An
// honest host reaches none of the bounds. A command dropped for the bytes the queue holds counts as
// one for each kMaxQueuedHostCommandBytes / this of them it held: a host that had a whole queue's
// bytes dropped is left, whether it cut them into few commands or many.
constexpr size_t kHostRecordsPastBoundsAtMost = 1024;
// What of the host's messages may wait in the bridge between a client's network thread and its main
// thread, per connection: the network thread reads on while the game's frames stall (a map loading,
// 8 s measured under load), so an honest host's busiest 8 s (56 KB) and a map (1 MiB) are far below
// it. Past it the transport closes the connection, and the game says the host sent too much.
constexpr size_t kHostBridgeBytes = 16 * 1024 * 1024;
// Element records in the host's map: a real match's has a few dozen; each one becomes a node of the
// client's world when the map is built.
constexpr size_t kMaxMapElements = 2048;

// --- LAN transport (native/lan) ---

// A running four-against-four match sends each client 2.2 KB a second on the average and at most 7 KB
// in a second (measured on the host's socket to a LAN client, at 44 frames a second under load; the
// host sends one batch a frame). What waits for one peer past a few seconds of that is a peer that does
// not read: its queue holds ten seconds and more of the match at 60 frames a second, plus one message
// of any length up to the longest host message, which may wait one at a time.
constexpr size_t kLanQueuedBytesPerPeer = 128 * 1024;
// All peers' queues together, a message that waits for several peers counted once: room for a longest
// host message and eight players' full queues, twice over. Past it, of the peers that do not read, one
// without a seat is closed first, then the player holding most: the one whose closing frees what
// waits. A peer that reads is no blame for it.
constexpr size_t kLanQueuedBytesAllPeers = 4 * 1024 * 1024;
// The kernel's send buffer of a peer's socket (Linux doubles it): without a bound it grows to
// megabytes for a peer that does not read before the queue above sees a byte.
constexpr int kLanPeerSendBufferBytes = 64 * 1024;
// How long a connection keeps its place against newcomers after it opened, when every place is taken
// (ConnectionPlaces): the game asks for a seat as it connects, and a script or a slow machine reading
// the lobby first asks within a second or two. No longer: a crowd that opens connections as fast as
// every place turns over within it keeps newcomers out (they are refused, and the crowd's churn is
// what it takes), so a newcomer trying every 0.5 s waits about this long. Read through NativeSettings.
constexpr std::chrono::milliseconds kLanNewcomerGrace{2000};

// --- Both transports ---
// The longest a socket of a match waits before it sends again what its peer has not acknowledged
// (native/net/GameSockets.h), where the kernel lets it say so. The kernel's own waits double from a
// quarter second on (tries 0.25, 0.75, 1.75, 3.7 and 7.7 s after the first loss at a 40 ms round trip,
// 9.3 s at 120 ms), so a link dark for 4 s or more got its data only seconds after it came back, and
// its peer heard nothing for all that time. With this bound the data comes within a second of the
// link's return. A second is the least the kernel takes.
constexpr std::chrono::milliseconds kRetransmitLongest{1000};
// How long either end of a connection, LAN or relay, waits on a peer it hears nothing from (not even
// the answer to a keep-alive) before it takes the peer for gone. Both read it through NativeSettings.
// The network threads keep their links busy whatever the game's thread does (a LAN end pings, a relay
// end sends a keep-open every kRelayKeepOpen), so a main thread busy for seconds loading a map (8 s
// measured under load) costs nothing. A home's link dark for up to 7 s (a Wi-Fi drop) costs nothing
// either: a relay member's last byte before it may be a second old (it pings every second), and the
// first after it comes within kRetransmitLongest and half a round trip. When a player's host freezes
// or its link goes down for good, a LAN end, which looks every lanKeepAlive and pings at the first
// look, sees the loss between half of the timeout and all of it after the last byte (all of it while
// messages come, as in a match; a frozen host's client showed it after 8.4 s of an 8 s timeout); a
// relay end, which looks every kRelayTick, after all of it and up to a tick more (9.5 to 9.75 s). An
// outage of 10 s ends the match on both ends before the link comes back.
constexpr std::chrono::milliseconds kSilenceTimeout{9500};
// How often a LAN end pings a peer it hears nothing from: half the silence, which leaves the other
// half for the answer. Beast's stream pings at half its idle timeout and has no setting of its own for
// it (native/lan/KeepAlive.h).
constexpr std::chrono::milliseconds lanKeepAlive(std::chrono::milliseconds silence) { return silence / 2; }
constexpr std::chrono::milliseconds kLanKeepAlive = lanKeepAlive(kSilenceTimeout);

// How long a host that stops goes on writing to each peer: what it was writing when it stopped (what
// waited behind that is let go), then its goodbye, which tells the peer the host left and was not lost.
// A peer that reads too slowly for that is closed without it: a stop, the program's end among them,
// takes this long at the most.
constexpr std::chrono::milliseconds kHostGoodbyeFlush{1000};

// --- A peer's lag (native/net/SendLag.h, LagWatch.h) ---
// A connection's lag is how old the oldest message is that its end has queued and the peer's TCP has
// not yet acknowledged: what waits in the game's queue, in the kernel and on the link. A link that
// carries less than the match sends it grows it second by second; a running match sends a client a
// few hundred bytes at a time, so a link that carries it keeps the lag at a round trip or two.
// Past this the player is told (the host's screen names it too): its moves show late.
constexpr std::chrono::milliseconds kLagNotice{2000};
// Past this, and still growing by kLagGrowth over kLagWindow while the link carried (no gap of
// kLagDark without an acknowledgement in that window), the end lets the peer go: the link cannot carry
// the match, and waiting only piles up more. A link that is dark (a Wi-Fi drop) acknowledges nothing:
// its lag is the silence's to judge, so an outage of up to 7 s, whose lag is the outage and a
// retransmission (kRetransmitLongest) and then drains within a few round trips, costs nothing. A thin
// link shared by four players acknowledges each a full segment in a second and a half at 32 kbit: the
// gap that makes a link dark is longer.
constexpr std::chrono::milliseconds kLagLetGo{6000};
constexpr std::chrono::milliseconds kLagWindow{3000};
constexpr std::chrono::milliseconds kLagGrowth{300};
constexpr std::chrono::milliseconds kLagDark{2000};
// Past this the peer goes however its lag moves: a few hundred milliseconds of the match behind for
// every second of it, and beyond what anyone plays with.
constexpr std::chrono::milliseconds kLagLongest{15000};
// A host lets one lagging player go at a time, and the next no sooner than this after it: on a link
// shared by several players (the host's own uplink), one fewer to send to may be all it takes, and
// the others' lags shrink from then on. Those past kLagLongest go at once. A player let go is given
// kLagLongest for the reason to reach it behind what was on its way.
constexpr std::chrono::milliseconds kLagLetGoApart{kLagWindow + std::chrono::milliseconds(1000)};
// How often an end looks at its connections' lags.
constexpr std::chrono::milliseconds kLagTick{250};
// How long what a socket of a match sent may wait unacknowledged before the kernel gives up on the
// connection (TCP_USER_TIMEOUT): beyond every rule of the game's own, so that the game and not the
// kernel ends a connection it cannot serve, with its reason. Without it the kernel gives up after its
// retries, which at kRetransmitLongest apart come to about 15 s: a link that carries, late, would be
// cut before the game said anything.
constexpr std::chrono::milliseconds kKernelGiveUp{2 * kLagLongest};
static_assert(kKernelGiveUp > kSilenceTimeout && kKernelGiveUp > kLagLongest + kLagLetGoApart);
static_assert(kLagNotice < kLagLetGo && kLagLetGo < kLagLongest && kLagDark < kLagWindow);
// What the host's kernel holds unsent for one LAN peer (TCP_NOTSENT_LOWAT): the rest waits in the
// peer's queue, where its age is seen and where it can be dropped when the peer is let go, so that
// the reason reaches the peer soon and a shared link is freed at once. A running match's busiest
// second (7 KB) fits.
constexpr int kLanPeerUnsentBytes = 8 * 1024;

// --- The relay links ---
// Each member of the host's relay room draws on a share of the relay connection's budget: the whole
// divided by the members in the room, no more than a peer's own budget. So up to
// kRelayConnectionMembers members have their full budgets, a crowd each gets less, and what others
// spend never takes a quiet member's share. The host's own client and the relay's notices stand apart.
// Each end's network thread sends a keep-open frame this often, whatever the game's thread is doing
// (loading a map, a long frame): four fit into kSilenceTimeout, so a relay, host or member heard from
// not at all for that long has missed four.
constexpr std::chrono::milliseconds kRelayKeepOpen{2000};
// A member not greeted this long after it began connecting gives up (at the first tick past it): the
// host greets from its network thread as soon as the relay announces the member, so only a lost host
// or relay takes this long. Timed apart from the silence, which starts once the host has greeted.
constexpr std::chrono::milliseconds kRelayGreetingWait{8000};
// How often a relay link looks at its clock for the keep-opens, the silence and the greeting: a small
// part of each.
constexpr std::chrono::milliseconds kRelayTick{250};
// The host's own member stamps its keep-open with the time of sending at every tick of its link, not
// every kRelayKeepOpen, so that the host reads how long what it reads waited at the relay within a
// tick or two; a stamp costs the link a few dozen bytes.
constexpr std::chrono::milliseconds kRelayOwnStamp = kRelayTick;
// How long what waits at the relay for the host may wait (what waits, in seconds of what the host's
// link drains), a tick on end, before the members sending most are closed. What the host reads tells
// of the queue as it was when that was sent, and a flood grows it meanwhile: at this a move waits
// little more than half a second, and its answer on the way back still comes within one (a 5 Mbit
// link under four members at 200 KB a second), while an honest room's frames wait a few milliseconds
// on a link that carries its match.
constexpr std::chrono::milliseconds kRelayBackedUp{300};
// Then the members sending most go until the others send no more than this part of what the link
// drains, so that what still waits clears within a second or two however much more they would send...
constexpr double kRelayBackedUpRoomShare = 0.5;
// ... but never from a machine sending no more than this for each seat its members hold (one for a
// machine without a seat), all its members together: a player moving and aiming every frame sends 23
// KB a second, and a host's link that cannot carry that much cannot carry the match. Counted by
// machine, so that a crowd of small members is one sender, while a home party behind one address
// keeps a player's allowance for each of its players.
constexpr double kRelayBackedUpMemberBytesPerSecond = 32 * 1024;
// The least wait of the own member's stamps over this long is the link's round trip to the relay
// and back, and only what waits beyond it is backlog: a relay a continent away, or a satellite or
// mobile link, is not behind all the time. Long against a burst's few seconds, so that a flood that
// keeps the relay's queue full for a while still reads as the backlog it is...
constexpr std::chrono::seconds kRelayWaitFloorWindow{30};
// ... and never more than this past the least round trip the host's kernel measured on the link,
// where it tells one (a flood holding the queue just under the limit for the window would otherwise
// raise the floor step by step): room for the stamps' way through both ends' network threads.
constexpr std::chrono::milliseconds kRelayWaitFloorMargin{100};
// What the host's relay link may hold unacknowledged (the match's messages among it) while it still
// sends answers to members without a seat (the records, maps and pongs they ask for): more waits at
// the host, behind the match. So an asker costs a match message at most this much of the link's time
// (a quarter second at 1 Mbit, far less on a faster link), however much it asks, and a thin uplink's
// lag, which ends the room, is the match's own.
constexpr size_t kRelayAnswersUnacknowledged = 32 * 1024;
// What waits at the host for the members without a seat of one machine: many honest answers (a
// record is a few KB, a pong a few dozen bytes), and one longer message for each member beyond it
// (a map). Past it the member of the machine with the most waiting is closed, never the room.
constexpr size_t kRelayAnswersPerMachine = 128 * 1024;
// How soon the host looks again whether the link has room for the answers that wait.
constexpr std::chrono::milliseconds kRelayAnswersLook{10};
// Frames a relay link reads and writes are summed up in one log line this often, not a line each (a
// ping a second each way would otherwise write lines all evening).
constexpr std::chrono::seconds kRelayLogSummary{30};

}  // namespace peercost
