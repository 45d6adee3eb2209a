#pragma once
// Freed heap memory inside the heap stays with the process: the allocator gives back only a free top
// of the heap, and the desktop view raises that threshold so the GL driver's per-frame memory is not
// faulted in again each frame. After a screen's worth of memory has been freed (a screen left, a
// picture dropped), hand the free pages back at once. It costs a walk of the free lists and a page
// fault for each page used again later: for screen changes, not for every frame.

namespace tern {

// Returns the whole free pages of every heap arena to the system; does nothing where the allocator
// offers no such call.
void releaseFreeMemory();

}  // namespace tern
