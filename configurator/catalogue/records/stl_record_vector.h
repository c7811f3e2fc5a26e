// A keyed store for the small lists of one article (its attributes): the keys in one sorted vector, each
// record in a place that never moves, so pointers handed out stay valid until that record is removed. Compared
// with CSTLRecordMap it needs no tree node per record and finds and indexes with a binary search or a
// plain index, in the same key order.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

template <class Key, class Record, class Less>
class CSTLRecordVector {
 public:
  CSTLRecordVector() = default;
  CSTLRecordVector(const CSTLRecordVector& other) { CopyFrom(other); }
  CSTLRecordVector& operator=(const CSTLRecordVector& other) {
    if (this != &other) CopyFrom(other);
    return *this;
  }
  ~CSTLRecordVector() { Release(); }

  // Stores a copy unless the key is present; the first record under a key stays.
  bool Add(const Key& key, const Record& record) {
    auto it = Lower(key);
    if (it != Slots.end() && !Less()(key, it->key)) return false;
    if (Slots.size() == Slots.capacity()) {
      // An article's lists hold a handful of records: start with a few, not with 1, 2 and 4, and grow by half,
      // so little room stays unused.
      const auto at = it - Slots.begin();
      Slots.reserve(std::max<std::size_t>(MinimumCapacity, Slots.size() + Slots.size() / 2));
      it = Slots.begin() + at;
    }
    Record* stored = Make(record);
    // The room is reserved and a slot moves without throwing, so the insertion cannot fail.
    Slots.insert(it, Slot{key, stored});
    return true;
  }

  // Room for `count` records in all, made at once while the store is still empty: a caller that knows how many
  // records are coming saves the growth steps and the records made one by one beyond the first block.
  void Reserve(std::size_t count) {
    if (!Slots.empty() || Block != nullptr || count == 0) return;
    Slots.reserve(count);
    MakeBlock(count);
  }

  // Looks up by the key or by anything the order compares with a key.
  template <class Probe>
  Record* Find(const Probe& probe) {
    const auto it = Lower(probe);
    return it != Slots.end() && !Less()(probe, it->key) ? it->record : nullptr;
  }

  template <class Probe>
  bool Remove(const Probe& probe) {
    const auto it = Lower(probe);
    if (it == Slots.end() || Less()(probe, it->key)) return false;
    Record* record = it->record;
    Slots.erase(it);
    Destroy(record);
    return true;
  }

  // Copies the source into the stored record; the record stays filed under its old key.
  template <class Probe>
  bool Update(const Probe& probe, const Record& source) {
    Record* stored = Find(probe);
    if (stored == nullptr) return false;
    if (stored != &source) *stored = source;
    return true;
  }

  Record* At(int index) {
    return index < 0 || static_cast<std::size_t>(index) >= Slots.size() ? nullptr : Slots[index].record;
  }

  int Count() const { return static_cast<int>(Slots.size()); }
  void Clear() { Release(); }

 private:
  static constexpr std::size_t MinimumCapacity = 6;

  struct Slot {
    Key key;
    Record* record;
  };
  static_assert(std::is_nothrow_move_constructible_v<Slot> && std::is_nothrow_move_assignable_v<Slot>);

  // The records live in one block made with room for the first few (the capacity the slots start with), so a
  // typical list costs two allocations instead of one per record; records beyond the block are made one by one.
  // A record never moves. A removed record's place in the block stays unused until the list is cleared, so at
  // most a block's worth of room is lost however often records come and go.
  struct alignas(Record) Place {
    unsigned char Bytes[sizeof(Record)];
  };

  bool InBlock(const Record* record) const {
    const auto* place = reinterpret_cast<const Place*>(record);
    const std::less<const Place*> before;
    return Block != nullptr && !before(place, Block) && before(place, Block + BlockCapacity);
  }

  void MakeBlock(std::size_t capacity) {
    Block = static_cast<Place*>(::operator new(capacity * sizeof(Place)));
    BlockCapacity = static_cast<std::uint32_t>(capacity);
  }

  Record* Make(const Record& record) {
    if (Block == nullptr) MakeBlock(std::max<std::size_t>(MinimumCapacity, Slots.capacity()));
    if (BlockUsed == BlockCapacity) return new Record(record);
    Record* made = ::new (static_cast<void*>(Block + BlockUsed)) Record(record);
    ++BlockUsed;
    return made;
  }

  void Destroy(Record* record) {
    if (InBlock(record))
      record->~Record();
    else
      delete record;
  }

  void Release() {
    for (Slot& slot : Slots) Destroy(slot.record);
    Slots.clear();
    ::operator delete(Block);
    Block = nullptr;
    BlockCapacity = BlockUsed = 0;
  }

  template <class Probe>
  typename std::vector<Slot>::iterator Lower(const Probe& probe) {
    // Records mostly arrive in key order, so the end is tried first.
    if (Slots.empty() || Less()(Slots.back().key, probe)) return Slots.end();
    return std::lower_bound(Slots.begin(), Slots.end(), probe,
                            [](const Slot& slot, const Probe& p) { return Less()(slot.key, p); });
  }

  void CopyFrom(const CSTLRecordVector& other) {
    CSTLRecordVector copy;
    copy.Slots.reserve(std::max(MinimumCapacity, other.Slots.size()));
    for (const Slot& slot : other.Slots) copy.Slots.push_back(Slot{slot.key, copy.Make(*slot.record)});
    Swap(copy);
  }

  void Swap(CSTLRecordVector& other) noexcept {
    std::swap(Slots, other.Slots);
    std::swap(Block, other.Block);
    std::swap(BlockCapacity, other.BlockCapacity);
    std::swap(BlockUsed, other.BlockUsed);
  }

  std::vector<Slot> Slots;
  Place* Block = nullptr;
  std::uint32_t BlockCapacity = 0;
  std::uint32_t BlockUsed = 0;
};
