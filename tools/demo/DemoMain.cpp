// A small engine demo; it grows with the engine until the game executable replaces it.
#include "tern/tern.h"

int main() {
    tern::log("tern: demo: engine foundation ready");
    return 0;
}
