#pragma once
// The relay's place among the echo harnesses: it has nothing to run.
class SocketTestProxy {
public:
    void testHost() {}
};
