#pragma once
// A broadphase that finds the overlapping pairs of bounds anew every step from a uniform grid, and
// hands the pair cache only what changed.
//
// Bullet's tree broadphase re-collides the leaf of every body that moved further than its fat
// margin and looks every pair it meets up in the pair cache again; in a falling crowd every body
// moves every step, so that was the costliest part of the step. Here a pass files each proxy under
// the grid cells its bounds cover, tests the proxies that share a cell, and merges the pairs found
// with the last pass's: only pairs that start or stop overlapping reach the pair cache. A pass
// costs about the number of proxies plus the number of close pairs, whether the crowd falls in a
// column or lies in a heap. Proxies that cover more than kMaxCells cells (floors, walls) are tested
// against every other proxy instead. A round shape is filed by the bounds of its holding capsule
// where it stands now rather than by its proxy's bounds, which are swept over the step (and loose
// for a turned capsule): the narrowphase tests shapes where they stand now.
//
// Proxies that did not move cost next to nothing: a proxy whose filed bounds and filter are the same
// as at the last pass (a sleeping body, a static collider) keeps its pairs with other such proxies
// as they were, and only pairs with a proxy that moved are tested. Proxies that have stayed still
// are filed once in a settled grid, kept across passes and built again only when enough proxies
// have come to rest outside it or left it; each pass files the others in a loose grid, and tests
// the movers against both. The pairs that reach the cache, and their order, are those of a full
// pass.
//
// A pair joins when its bounds lie less than kJoinMargin apart, and leaves when they lie
// kLeaveMargin apart or more: bounds that hover at the edge do not make and drop the pair's contact
// manifold every step. Two round shapes (spheres, capsules, cylinders: see SegmentBound) must also
// lie that close themselves, not just their bounds: in a heap of limbs most pairs of bounds overlap
// while their capsules lie well apart, and such pairs cost the narrowphase a test every step for no
// contact. Both margins are wider than the distance at which a contact point can be made or kept,
// so no contact is lost. Pairs that the masks rule out, and pairs of proxies of one family (the
// bones of one ragdoll), are never listed; the pair cache's filter decides the rest when a pair
// joins.
//
// The proxies' ranges are taken, and the pair tests within the loose grid's cells, of movers against
// the settled grid and of large proxies run, on a worker pool (SetPool) in chunks; the pairs found
// are sorted before they reach the cache, so the result does not depend on the threads.
//
// Pairs reach the cache in the order of their proxies' ids, and ids are handed out in the order
// proxies are made (a freed id is reused only after the next pass), so the same scene built in the
// same order gives the same pair order, and the same simulation, every run.

#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/physics/bullet/SegmentBound.h"

namespace cf::bullet {

class WorkerPool;

// What a pass keeps of each proxy, packed for the pair tests: its bounds and filter, and the grid
// cells its bounds cover (an inclusive range of cell coordinates).
struct CellRange {
    btVector3 min, max;
    int group = 0, mask = 0;
    std::uintptr_t family = 0;
    int low[3] = {0, 0, 0}, high[3] = {0, 0, 0};
    bool large = false;  // too many cells, or bounds that are not finite
    bool round = false;  // a SegmentBound holds the shape, and min and max are its bounds
};

class GridBroadphase : public btBroadphaseInterface {
public:
    static constexpr btScalar kJoinMargin = 0.02f;
    static constexpr btScalar kLeaveMargin = 0.05f;
    // About the size of a person's limb, so that a cell holds few bodies and a body covers few cells.
    static constexpr btScalar kCellSize = 1.0f;
    static constexpr int kMaxCells = 64;

    GridBroadphase();
    ~GridBroadphase() override;

    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                   void* userPtr, int collisionFilterGroup, int collisionFilterMask,
                                   btDispatcher* dispatcher) override;
    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override;
    void getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const override;
    // Every proxy whose bounds the ray's bounds meet; the callback tests the ray itself.
    void rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback,
                 const btVector3& aabbMin, const btVector3& aabbMax) override;
    void aabbTest(const btVector3& aabbMin, const btVector3& aabbMax,
                  btBroadphaseAabbCallback& callback) override;
    void calculateOverlappingPairs(btDispatcher* dispatcher) override;
    btOverlappingPairCache* getOverlappingPairCache() override { return cache_.get(); }
    const btOverlappingPairCache* getOverlappingPairCache() const override { return cache_.get(); }
    void getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const override;
    void printStats() override {}

    // The pool that the pair tests run on; null (the default) runs them on the calling thread.
    void SetPool(WorkerPool* pool) { pool_ = pool; }

    // Proxies of one nonzero family never pair. A new proxy has none; a family is kept until the
    // proxy goes.
    void SetFamily(btBroadphaseProxy* proxy, std::uintptr_t family);

    // Pairs of bounds that lie close now (those the pair cache's filter refused included).
    std::size_t PairCount() const { return pairs_.size(); }
    // The holding capsule of the proxy's shape where it stood at the last pass, or null for a shape
    // that is not round and for a proxy made since. The same as SegmentBoundOf its object until
    // the object moves.
    const SegmentBound* RoundBoundOf(const btBroadphaseProxy& proxy) const;
    // Starts loading what RoundBoundOf reads of the proxy (see Prefetch.h).
    void PrefetchRoundBound(const btBroadphaseProxy& proxy) const;

private:
    // A pair of proxy ids, the lower first, as one sortable number.
    using PairKey = std::uint64_t;

    void UpdateRanges();
    void UpdateRange(std::size_t id, btScalar grow);
    template <class Body>
    void ForChunks(int count, int grain, Body body);
    template <class Body>
    void Collect(int count, int grain, std::vector<PairKey>& found, Body body);
    void PrefetchAhead(std::size_t id) const;
    bool SettleWorthwhile() const;
    void Settle();
    void FileLoose();
    void PairWithinCells(std::vector<PairKey>& found);
    void PairWithinBuckets(std::size_t first, std::size_t end, std::vector<PairKey>& found) const;
    void PairWithSettled(std::vector<PairKey>& found);
    void PairLarge(std::vector<PairKey>& found);
    void Consider(std::uint32_t a, std::uint32_t b, std::vector<PairKey>& found) const;
    void SortPairs(std::vector<PairKey>& keys);
    void Merge(const std::vector<PairKey>& found, btDispatcher* dispatcher);
    bool Overlap(std::uint32_t a, std::uint32_t b, btScalar margin) const;

    std::unique_ptr<btOverlappingPairCache> cache_;
    // By id; null for a free id. Bullet holds a proxy's handle from createProxy until it hands it
    // back to destroyProxy.
    std::vector<std::unique_ptr<btBroadphaseProxy>> proxies_;
    std::vector<std::uintptr_t> families_;  // by id
    std::vector<std::uint8_t> fresh_;       // by id: made since the last pass
    std::vector<std::uint32_t> freed_;      // ids freed since the last pass
    std::vector<std::uint32_t> free_;       // ids free for new proxies
    std::vector<PairKey> pairs_;            // overlapping after the last pass, sorted

    // Scratch space kept between passes.
    // A proxy filed under a cell, with a copy of its bounds and of what the pair test asks of the
    // proxy, so that the pairs of a cell are tested from one stretch of memory.
    struct Entry {
        std::uint64_t cell;
        std::uint32_t id;
        float min[3], max[3];
        // Bit k (k < 3): the cell is the lowest the proxy covers along axis k; a pair is tested in
        // the cell where these bits of its two entries together cover all three axes.
        std::uint8_t lowest;
        std::uint8_t moved;  // as moved_ when filed
    };
    // A grid of entries grouped by their cell's bucket, in the order they were filed.
    struct Grid {
        std::vector<std::uint32_t> bucketStart;
        std::vector<Entry> entries;
        int shift = 63;  // 64 less the bits of the bucket count
        void Build(const std::vector<Entry>& filed);
        std::size_t BucketOf(std::uint64_t cell) const;
    };
    void File(std::uint32_t id, std::vector<Entry>& filed) const;

    std::vector<CellRange> ranges_;       // by id, as of the last pass
    std::vector<SegmentBound> segments_;  // by id; a negative radius for a shape that is not round
    std::vector<std::uint8_t> moved_;     // by id: its range changed at this pass, or it is gone
    std::vector<std::uint8_t> settled_;   // by id: filed in the settled grid and still since
    std::vector<std::uint32_t> movers_;   // ids of live proxies that moved
    std::vector<std::uint32_t> large_;    // ids of large proxies
    Grid settledGrid_, loose_;
    std::size_t settledCount_ = 0;  // proxies settled
    std::size_t stale_ = 0;         // proxies that left the settled grid since it was built
    std::size_t restingLoose_ = 0;  // proxies in the loose grid that did not move
    std::vector<Entry> entryScratch_;
    std::vector<std::vector<Entry>> entriesByChunk_;  // FileLoose's entries, per chunk of ids
    std::vector<PairKey> found_, merged_, sortScratch_;
    std::vector<std::vector<PairKey>> foundByChunk_;  // the pairs of each chunk of a pass (Collect)
    WorkerPool* pool_ = nullptr;
};

}  // namespace cf::bullet
