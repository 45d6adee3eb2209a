#pragma once
// How a host name chosen to join is reached. Relay rooms are named with "room" in them, but a LAN
// host is published under its computer's name, which may hold "room" too ("Bedroom"): a name the
// service browser knows is always joined over the LAN. The platform side notes every name its browser
// resolves, and the platform side and the game side both decide with this one rule.
#include <string>

// True when the name is to be joined through the relay: not a known LAN host, and "room" (lower case)
// occurs in it.
bool joinsThroughRelay(const std::string& hostName, bool knownOnLan);
// The rule with what the LAN browser has resolved so far. Any thread.
bool joinsThroughRelay(const std::string& hostName);
// The LAN browser resolved a host of that name (with or without addresses); remembered for the
// program's life, as the browser keeps its addresses. Any thread.
void noteLanHostName(const std::string& hostName);
// Forgets every name noted, as a new process starts: for a program (a test run) that plays one
// session after another in one process. Any thread.
void forgetLanHostNames();
