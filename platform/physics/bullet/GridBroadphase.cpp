#include "platform/physics/bullet/GridBroadphase.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/physics/bullet/Prefetch.h"
#include "platform/physics/bullet/WorkerPool.h"

namespace cf::bullet {
namespace {

using PairKey = std::uint64_t;

// Buckets of the loose grid per chunk of the pair tests.
constexpr int kBucketGrain = 256;
// Proxies per chunk of the passes over proxies and over movers.
constexpr int kRangeGrain = 128;
constexpr int kMoverGrain = 128;

PairKey MakeKey(std::uint32_t a, std::uint32_t b) {
    if (a > b)
        std::swap(a, b);
    return (PairKey(a) << 32) | b;
}
std::uint32_t Low(PairKey key) {
    return std::uint32_t(key >> 32);
}
std::uint32_t High(PairKey key) {
    return std::uint32_t(key);
}

// Whether the gap between the two bounds is at most `margin` on every axis.
bool Near(const CellRange& a, const CellRange& b, btScalar margin) {
    return a.min.x() - margin <= b.max.x() && b.min.x() <= a.max.x() + margin &&
           a.min.y() - margin <= b.max.y() && b.min.y() <= a.max.y() + margin &&
           a.min.z() - margin <= b.max.z() && b.min.z() <= a.max.z() + margin;
}

// The same for two cell entries' copies of the bounds, without branches: most pairs of a cell fail
// this test, in no order a branch predictor could learn.
template <class Entry>
bool Near(const Entry& a, const Entry& b, btScalar margin) {
    return (a.min[0] - margin <= b.max[0]) & (b.min[0] <= a.max[0] + margin) &
           (a.min[1] - margin <= b.max[1]) & (b.min[1] <= a.max[1] + margin) &
           (a.min[2] - margin <= b.max[2]) & (b.min[2] <= a.max[2] + margin);
}

// Whether a cell two entries share is the lowest cell both cover, where their pair is tested: along
// each axis the lowest both cover is the higher of their lowest, so it is the lowest of one of them.
template <class Entry>
bool FirstSharedCell(const Entry& a, const Entry& b) {
    return (a.lowest | b.lowest) == 0b111;
}

// A stable sort of the keys by one of their ids, each below `count`: one counting pass.
template <class Id>
void CountingSort(std::vector<PairKey>& keys, std::vector<PairKey>& scratch, std::size_t count, Id id) {
    std::vector<std::uint32_t> start(count + 1, 0);
    for (PairKey key : keys) ++start[id(key) + 1];
    for (std::size_t i = 1; i <= count; ++i) start[i] += start[i - 1];
    scratch.resize(keys.size());
    for (PairKey key : keys) scratch[start[id(key)]++] = key;
    keys.swap(scratch);
}

// Cell coordinates stay within +-2^20 cells, so that three of them pack into one number.
constexpr int kCoordBits = 21;
constexpr btScalar kCoordLimit = btScalar((1 << (kCoordBits - 1)) - 1);

std::uint64_t CellKey(int x, int y, int z) {
    constexpr std::uint64_t mask = (std::uint64_t(1) << kCoordBits) - 1;
    return ((std::uint64_t(x) & mask) << (2 * kCoordBits)) | ((std::uint64_t(y) & mask) << kCoordBits) |
           (std::uint64_t(z) & mask);
}

// The proxy's bounds, or for a round shape the tighter bounds of its holding capsule where it stands
// now (a proxy's bounds are swept over the step and a turned capsule's are loose; the narrowphase
// tests the shapes where they stand now), and the cells they cover.
CellRange CellsOf(const btBroadphaseProxy& proxy, const SegmentBound* segment, btScalar grow) {
    CellRange range;
    if (segment) {
        const btVector3 radius(segment->radius, segment->radius, segment->radius);
        range.min = segment->a;
        range.min.setMin(segment->b);
        range.min -= radius;
        range.max = segment->a;
        range.max.setMax(segment->b);
        range.max += radius;
        range.round = true;
    } else {
        range.min = proxy.m_aabbMin;
        range.max = proxy.m_aabbMax;
    }
    const btVector3 &min = range.min, &max = range.max;
    range.group = proxy.m_collisionFilterGroup;
    range.mask = proxy.m_collisionFilterMask;
    long cells = 1;
    for (int axis = 0; axis < 3; ++axis) {
        const btScalar low = (min[axis] - grow) / GridBroadphase::kCellSize;
        const btScalar high = (max[axis] + grow) / GridBroadphase::kCellSize;
        if (!(std::abs(low) < kCoordLimit) || !(std::abs(high) < kCoordLimit)) {
            range.large = true;
            return range;
        }
        range.low[axis] = static_cast<int>(std::floor(low));
        range.high[axis] = static_cast<int>(std::floor(high));
        cells *= range.high[axis] - range.low[axis] + 1;
    }
    range.large = cells > GridBroadphase::kMaxCells;
    return range;
}

bool SameBits(const btVector3& a, const btVector3& b) {
    return std::memcmp(a.m_floats, b.m_floats, 3 * sizeof(btScalar)) == 0;
}

// Whether a proxy's range, and its holding capsule if round, are those of the last pass to the bit:
// then every test involving it gives what it gave then.
bool SameRange(const CellRange& a, const CellRange& b) {
    return SameBits(a.min, b.min) && SameBits(a.max, b.max) && a.group == b.group && a.mask == b.mask &&
           a.family == b.family && a.round == b.round;
}
bool SameSegment(const SegmentBound& p, const SegmentBound& q) {
    return SameBits(p.a, q.a) && SameBits(p.b, q.b) &&
           std::memcmp(&p.radius, &q.radius, sizeof p.radius) == 0 &&
           std::memcmp(&p.reach, &q.reach, sizeof p.reach) == 0;
}

// What a proxy whose shape is not round has for a holding capsule.
const SegmentBound kNotRound{btVector3(0, 0, 0), btVector3(0, 0, 0), -1, 0};

// Rebuild the settled grid once this many proxies are at rest outside it, or have left it, beyond
// a share of those it holds.
constexpr std::size_t kSettleSlack = 16;

}  // namespace

GridBroadphase::GridBroadphase() : cache_(std::make_unique<btHashedOverlappingPairCache>()) {}

GridBroadphase::~GridBroadphase() = default;

btBroadphaseProxy* GridBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int,
                                               void* userPtr, int collisionFilterGroup,
                                               int collisionFilterMask, btDispatcher*) {
    auto proxy = std::make_unique<btBroadphaseProxy>(aabbMin, aabbMax, userPtr, collisionFilterGroup,
                                                     collisionFilterMask);
    btBroadphaseProxy* handle = proxy.get();
    if (free_.empty()) {
        handle->m_uniqueId = static_cast<int>(proxies_.size());
        proxies_.push_back(std::move(proxy));
        families_.push_back(0);
        fresh_.push_back(1);
    } else {
        handle->m_uniqueId = static_cast<int>(free_.back());
        free_.pop_back();
        proxies_[std::size_t(handle->m_uniqueId)] = std::move(proxy);
        families_[std::size_t(handle->m_uniqueId)] = 0;
        fresh_[std::size_t(handle->m_uniqueId)] = 1;
    }
    return handle;
}

const SegmentBound* GridBroadphase::RoundBoundOf(const btBroadphaseProxy& proxy) const {
    const auto id = static_cast<std::size_t>(proxy.m_uniqueId);
    return id < segments_.size() && !fresh_[id] && segments_[id].radius >= 0 ? &segments_[id] : nullptr;
}

void GridBroadphase::PrefetchRoundBound(const btBroadphaseProxy& proxy) const {
    const auto id = static_cast<std::size_t>(proxy.m_uniqueId);
    if (id < segments_.size())
        Prefetch(&segments_[id], sizeof(SegmentBound));
}

void GridBroadphase::SetFamily(btBroadphaseProxy* proxy, std::uintptr_t family) {
    families_[std::size_t(proxy->m_uniqueId)] = family;
}

// The proxy's pairs leave the cache at once; its id stays in the last pass's pairs until the next
// pass, so it is not handed out again before then.
void GridBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    cache_->removeOverlappingPairsContainingProxy(proxy, dispatcher);
    const auto id = static_cast<std::uint32_t>(proxy->m_uniqueId);
    freed_.push_back(id);
    proxies_[id].reset();
}

void GridBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                             btDispatcher*) {
    proxy->m_aabbMin = aabbMin;
    proxy->m_aabbMax = aabbMax;
}

void GridBroadphase::getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const {
    aabbMin = proxy->m_aabbMin;
    aabbMax = proxy->m_aabbMax;
}

void GridBroadphase::rayTest(const btVector3& rayFrom, const btVector3& rayTo,
                             btBroadphaseRayCallback& rayCallback, const btVector3& aabbMin,
                             const btVector3& aabbMax) {
    btVector3 low = rayFrom, high = rayFrom;
    low.setMin(rayTo);
    high.setMax(rayTo);
    low += aabbMin;
    high += aabbMax;
    for (const std::unique_ptr<btBroadphaseProxy>& proxy : proxies_) {
        if (proxy && TestAabbAgainstAabb2(low, high, proxy->m_aabbMin, proxy->m_aabbMax))
            rayCallback.process(proxy.get());
    }
}

void GridBroadphase::aabbTest(const btVector3& aabbMin, const btVector3& aabbMax,
                              btBroadphaseAabbCallback& callback) {
    for (const std::unique_ptr<btBroadphaseProxy>& proxy : proxies_) {
        if (proxy && TestAabbAgainstAabb2(aabbMin, aabbMax, proxy->m_aabbMin, proxy->m_aabbMax))
            callback.process(proxy.get());
    }
}

void GridBroadphase::getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const {
    aabbMin.setValue(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
    aabbMax = -aabbMin;
    for (const std::unique_ptr<btBroadphaseProxy>& proxy : proxies_) {
        if (!proxy)
            continue;
        aabbMin.setMin(proxy->m_aabbMin);
        aabbMax.setMax(proxy->m_aabbMax);
    }
}

template <class Body>
void GridBroadphase::ForChunks(int count, int grain, Body body) {
    if (pool_)
        pool_->For(count, grain, body);
    else
        body(0, count);
}

// Runs body(begin, end, pairs) over chunks of [0, count) on the pool, each chunk's pairs in a list
// of its own, and appends the lists to `found` in chunk order.
template <class Body>
void GridBroadphase::Collect(int count, int grain, std::vector<PairKey>& found, Body body) {
    if (!pool_ || pool_->Threads() == 1) {
        body(0, count, found);
        return;
    }
    foundByChunk_.resize(static_cast<std::size_t>((count + grain - 1) / grain));
    pool_->For(count, grain, [&](int begin, int end) {
        std::vector<PairKey>& chunk = foundByChunk_[static_cast<std::size_t>(begin / grain)];
        chunk.clear();
        body(begin, end, chunk);
    });
    for (std::size_t c = 0; c < static_cast<std::size_t>((count + grain - 1) / grain); ++c)
        found.insert(found.end(), foundByChunk_[c].begin(), foundByChunk_[c].end());
}

void GridBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
    UpdateRanges();
    if (SettleWorthwhile())
        Settle();
    FileLoose();
    found_.clear();
    PairWithinCells(found_);
    PairWithSettled(found_);
    PairLarge(found_);
    SortPairs(found_);
    Merge(found_, dispatcher);
    free_.insert(free_.end(), freed_.begin(), freed_.end());
    freed_.clear();
}

// Takes each proxy's range, grown by half the leave margin, and marks those that moved since the
// last pass (new ones included); a mover leaves the settled grid. Each proxy's range on the pool,
// then the lists and counts in id order.
void GridBroadphase::UpdateRanges() {
    const btScalar grow = 0.5f * kLeaveMargin;
    ranges_.resize(proxies_.size());
    segments_.resize(proxies_.size());
    moved_.resize(proxies_.size());
    settled_.resize(proxies_.size(), 0);
    ForChunks(static_cast<int>(proxies_.size()), kRangeGrain, [&](int begin, int end) {
        for (auto id = static_cast<std::size_t>(begin); id < static_cast<std::size_t>(end); ++id)
            UpdateRange(id, grow);
    });
    movers_.clear();
    large_.clear();
    restingLoose_ = 0;
    for (std::size_t id = 0; id < proxies_.size(); ++id) {
        const bool live = proxies_[id] != nullptr;
        const bool still = live && !moved_[id];
        if (live && !still)
            movers_.push_back(static_cast<std::uint32_t>(id));
        if (live && ranges_[id].large)
            large_.push_back(static_cast<std::uint32_t>(id));
        if (!still && settled_[id]) {
            settled_[id] = 0;
            --settledCount_;
            ++stale_;
        }
        if (still && !settled_[id] && !ranges_[id].large)
            ++restingLoose_;
    }
}

// The proxy's range and holding capsule, kept if it moved; moved_ is set for a gone proxy too.
void GridBroadphase::UpdateRange(std::size_t id, btScalar grow) {
    PrefetchAhead(id);
    const btBroadphaseProxy* proxy = proxies_[id].get();
    if (!proxy) {
        moved_[id] = 1;
        return;
    }
    std::optional<SegmentBound> segment;
    if (const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject))
        segment = SegmentBoundOf(*object);
    CellRange range = CellsOf(*proxy, segment ? &*segment : nullptr, grow);
    range.family = families_[id];
    const bool still =
        !fresh_[id] && SameRange(range, ranges_[id]) && (!segment || SameSegment(*segment, segments_[id]));
    fresh_[id] = 0;
    if (!still) {
        ranges_[id] = range;
        segments_[id] = segment ? *segment : kNotRound;
    }
    moved_[id] = !still;
}

// UpdateRanges reads each proxy, its object and the object's shape, which in a crowd lie out of
// cache: it asks for each link of that chain some proxies before it follows the link.
void GridBroadphase::PrefetchAhead(std::size_t id) const {
    constexpr std::size_t ahead = 4;
    const auto object = [&](std::size_t k) {
        return k < proxies_.size() && proxies_[k]
                   ? static_cast<const btCollisionObject*>(proxies_[k]->m_clientObject)
                   : nullptr;
    };
    if (id + 3 * ahead < proxies_.size())
        __builtin_prefetch(proxies_[id + 3 * ahead].get());
    if (const btCollisionObject* o = object(id + 2 * ahead))
        PrefetchObject(*o);
    if (const btCollisionObject* o = object(id + ahead))
        PrefetchShape(*o);
}

bool GridBroadphase::SettleWorthwhile() const {
    return restingLoose_ > kSettleSlack + settledCount_ / 8 || stale_ > kSettleSlack + settledCount_;
}

// Files every small proxy that did not move at this pass in the settled grid.
void GridBroadphase::Settle() {
    entryScratch_.clear();
    settledCount_ = 0;
    stale_ = 0;
    for (std::size_t id = 0; id < proxies_.size(); ++id) {
        settled_[id] = proxies_[id] && !moved_[id] && !ranges_[id].large;
        if (!settled_[id])
            continue;
        ++settledCount_;
        File(static_cast<std::uint32_t>(id), entryScratch_);
    }
    settledGrid_.Build(entryScratch_);
}

// Files every small proxy that is not settled in the loose grid: in chunks of ids on the pool, each
// chunk's entries in a list of its own, then the lists in chunk order (the order of one pass).
void GridBroadphase::FileLoose() {
    const auto loose = [&](std::uint32_t id) { return proxies_[id] && !settled_[id] && !ranges_[id].large; };
    entryScratch_.clear();
    if (!pool_ || pool_->Threads() == 1) {
        for (std::uint32_t id = 0; id < proxies_.size(); ++id)
            if (loose(id))
                File(id, entryScratch_);
        loose_.Build(entryScratch_);
        return;
    }
    const int count = static_cast<int>(proxies_.size());
    const std::size_t chunks = static_cast<std::size_t>((count + kRangeGrain - 1) / kRangeGrain);
    if (entriesByChunk_.size() < chunks)
        entriesByChunk_.resize(chunks);
    ForChunks(count, kRangeGrain, [&](int begin, int end) {
        std::vector<Entry>& filed = entriesByChunk_[static_cast<std::size_t>(begin / kRangeGrain)];
        filed.clear();
        for (auto id = static_cast<std::uint32_t>(begin); id < static_cast<std::uint32_t>(end); ++id)
            if (loose(id))
                File(id, filed);
    });
    for (std::size_t c = 0; c < chunks; ++c)
        entryScratch_.insert(entryScratch_.end(), entriesByChunk_[c].begin(), entriesByChunk_[c].end());
    loose_.Build(entryScratch_);
}

// Lists the proxy under each cell its range covers.
void GridBroadphase::File(std::uint32_t id, std::vector<Entry>& filed) const {
    const CellRange& range = ranges_[id];
    for (int x = range.low[0]; x <= range.high[0]; ++x)
        for (int y = range.low[1]; y <= range.high[1]; ++y)
            for (int z = range.low[2]; z <= range.high[2]; ++z)
                filed.push_back({CellKey(x, y, z),
                                 id,
                                 {range.min.x(), range.min.y(), range.min.z()},
                                 {range.max.x(), range.max.y(), range.max.z()},
                                 static_cast<std::uint8_t>((x == range.low[0]) | (y == range.low[1]) << 1 |
                                                           (z == range.low[2]) << 2),
                                 moved_[id]});
}

// Groups the entries by bucket with a counting sort, with a power of two buckets, at least twice
// as many as entries.
void GridBroadphase::Grid::Build(const std::vector<Entry>& filed) {
    shift = 63;
    while (shift > 0 && (std::size_t(1) << (64 - shift)) < 2 * filed.size()) --shift;
    const std::size_t buckets = std::size_t(1) << (64 - shift);
    // Each bucket's end first, then moved back to its start as its entries are placed.
    bucketStart.assign(buckets + 1, 0);
    for (const Entry& e : filed) ++bucketStart[BucketOf(e.cell)];
    for (std::size_t i = 1; i <= buckets; ++i) bucketStart[i] += bucketStart[i - 1];
    entries.resize(filed.size());
    for (auto e = filed.rbegin(); e != filed.rend(); ++e) entries[--bucketStart[BucketOf(e->cell)]] = *e;
}

// The top bits of the key times an odd constant: neighbouring cells spread, with no division.
std::size_t GridBroadphase::Grid::BucketOf(std::uint64_t cell) const {
    return static_cast<std::size_t>((cell * 0x9E3779B97F4A7C15ull) >> shift);
}

// Pairs of loose proxies that share a cell and not both still, each pair tested once: in the lowest
// cell both cover.
void GridBroadphase::PairWithinCells(std::vector<PairKey>& found) {
    const std::size_t buckets = loose_.bucketStart.empty() ? 0 : loose_.bucketStart.size() - 1;
    Collect(static_cast<int>(buckets), kBucketGrain, found,
            [&](int begin, int end, std::vector<PairKey>& chunk) {
                PairWithinBuckets(static_cast<std::size_t>(begin), static_cast<std::size_t>(end), chunk);
            });
}

void GridBroadphase::PairWithinBuckets(std::size_t first, std::size_t end,
                                       std::vector<PairKey>& found) const {
    const std::vector<std::uint32_t>& bucketStart = loose_.bucketStart;
    for (std::size_t b = first; b < end; ++b) {
        const std::size_t begin = bucketStart[b], stop = bucketStart[b + 1];
        for (std::size_t i = begin; i < stop; ++i) {
            const Entry& e = loose_.entries[i];
            for (std::size_t j = i + 1; j < stop; ++j) {
                const Entry& f = loose_.entries[j];
                if ((e.cell == f.cell) & (e.moved | f.moved) & FirstSharedCell(e, f) &
                    Near(e, f, kLeaveMargin))
                    Consider(e.id, f.id, found);
            }
        }
    }
}

// Small movers against the settled proxies that share a cell with them, in the lowest such cell.
void GridBroadphase::PairWithSettled(std::vector<PairKey>& found) {
    if (settledCount_ == 0)
        return;
    Collect(static_cast<int>(movers_.size()), kMoverGrain, found,
            [&](int begin, int end, std::vector<PairKey>& chunk) {
                std::vector<Entry> cells;
                for (int k = begin; k < end; ++k) {
                    const std::uint32_t m = movers_[static_cast<std::size_t>(k)];
                    if (ranges_[m].large)
                        continue;
                    cells.clear();
                    File(m, cells);
                    for (const Entry& e : cells) {
                        const std::size_t b = settledGrid_.BucketOf(e.cell);
                        for (std::size_t i = settledGrid_.bucketStart[b]; i < settledGrid_.bucketStart[b + 1];
                             ++i) {
                            const Entry& f = settledGrid_.entries[i];
                            if (e.cell == f.cell && FirstSharedCell(e, f) && settled_[f.id] &&
                                Near(e, f, kLeaveMargin))
                                Consider(e.id, f.id, chunk);
                        }
                    }
                }
            });
}

// Large proxies against every other proxy, and against each other once; one that did not move only
// against the movers.
void GridBroadphase::PairLarge(std::vector<PairKey>& found) {
    for (std::uint32_t a : large_) {
        const auto consider = [&](std::size_t b, std::vector<PairKey>& chunk) {
            if (b != a && !(ranges_[b].large && b < a))
                Consider(a, static_cast<std::uint32_t>(b), chunk);
        };
        if (moved_[a]) {
            Collect(static_cast<int>(proxies_.size()), kMoverGrain, found,
                    [&](int begin, int end, std::vector<PairKey>& chunk) {
                        for (auto b = static_cast<std::size_t>(begin); b < static_cast<std::size_t>(end); ++b)
                            if (proxies_[b])
                                consider(b, chunk);
                    });
        } else {
            Collect(static_cast<int>(movers_.size()), kMoverGrain, found,
                    [&](int begin, int end, std::vector<PairKey>& chunk) {
                        for (int k = begin; k < end; ++k)
                            consider(movers_[static_cast<std::size_t>(k)], chunk);
                    });
        }
    }
}

void GridBroadphase::Consider(std::uint32_t a, std::uint32_t b, std::vector<PairKey>& found) const {
    const CellRange& p = ranges_[a];
    const CellRange& q = ranges_[b];
    if ((p.group & q.mask) && (q.group & p.mask) && (!p.family || p.family != q.family) &&
        Overlap(a, b, kLeaveMargin))
        found.push_back(MakeKey(a, b));
}

void GridBroadphase::SortPairs(std::vector<PairKey>& keys) {
    CountingSort(keys, sortScratch_, proxies_.size(), High);
    CountingSort(keys, sortScratch_, proxies_.size(), Low);
}

// Pairs found now and before stay as they are, and so do the last pass's pairs of two proxies that
// did not move (this pass does not look for those); new ones join the cache if they lie close
// enough; other pairs no longer found leave it.
void GridBroadphase::Merge(const std::vector<PairKey>& found, btDispatcher* dispatcher) {
    merged_.clear();
    std::size_t i = 0, j = 0;
    while (i < found.size() || j < pairs_.size()) {
        if (j == pairs_.size() || (i < found.size() && found[i] < pairs_[j])) {
            const PairKey key = found[i++];
            if (Overlap(Low(key), High(key), kJoinMargin)) {
                cache_->addOverlappingPair(proxies_[Low(key)].get(), proxies_[High(key)].get());
                merged_.push_back(key);
            }
        } else if (i == found.size() || pairs_[j] < found[i]) {
            const PairKey key = pairs_[j++];
            if (!moved_[Low(key)] && !moved_[High(key)]) {
                merged_.push_back(key);
                continue;
            }
            btBroadphaseProxy* a = proxies_[Low(key)].get();
            btBroadphaseProxy* b = proxies_[High(key)].get();
            if (a && b)
                cache_->removeOverlappingPair(a, b, dispatcher);
        } else {
            merged_.push_back(found[i]);
            ++i;
            ++j;
        }
    }
    pairs_.swap(merged_);
}

// Bounds within `margin`, and round shapes within it too (or within the distance at which Bullet
// keeps their contact points, should that be wider: shapes metres long).
bool GridBroadphase::Overlap(std::uint32_t a, std::uint32_t b, btScalar margin) const {
    if (!Near(ranges_[a], ranges_[b], margin))
        return false;
    if (!ranges_[a].round || !ranges_[b].round)
        return true;
    const SegmentBound &p = segments_[a], &q = segments_[b];
    return WithinGap(p, q, std::max(margin, ContactKeepDistance(p, q)));
}

}  // namespace cf::bullet
