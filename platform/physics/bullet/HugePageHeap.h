#pragma once
// Bullet's memory from one large stretch of address space that the kernel is asked to back with
// huge pages.
//
// A crowd's step reads thousands of bodies, shapes, joints and contact manifolds, each allocated on
// its own and scattered over tens of megabytes; with the usual 4 KB pages most of those reads also
// miss the processor's cache of address translations. Served from 2 MB pages they do not: at 250
// to 300 people the step is a few percent quicker, at 50 it is the same.
//
// Blocks come in size classes (16-byte steps up to 1 KB, then quarter powers of two up to 64 KB),
// each cut once from the stretch and kept on its class's free list when freed, for the next block
// of that class; memory is never handed back to the system. Larger blocks, and any block once the
// stretch is used up, come from malloc, and so do all blocks under AddressSanitizer, which then
// checks Bullet's memory too. Where the kernel gives no huge pages, the stretch is plain memory.
// Safe to use from several threads.

namespace cf::bullet {

class HugePageHeap {
public:
    // Makes Bullet allocate from the heap from now on. Blocks Bullet took from malloc before are
    // still freed by free. Call before the first Bullet object is made; later calls do nothing.
    static void Install();
};

}  // namespace cf::bullet
