// A keyed store for the small lists of one article (its attributes): pointers to the records in one vector
// sorted by key, each record in a place that never moves, so pointers handed out stay valid until that record is
// removed. Compared with CSTLRecordMap it needs no tree node per record and finds and indexes with a binary
// search or a plain index, in the same key order. A record is filed under the key its own fields give (`Less`
// reads the key fields of a record, of a `Key` and of a probe alike, and `Less::KeyOf` makes the key of a
// record), so the vector holds a pointer per record and no copy of its key; only a record an update gave other
// key fields keeps its old key beside it, since it stays filed under that key.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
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

  // Stores a copy under the record's own key unless that key is present; the first record under a key stays.
  bool Add(const Record& record) {
    auto it = Lower(record);
    if (it != Slots.end() && !Before(record, *it)) return false;
    if (Slots.size() == Slots.capacity()) {
      // An article's lists hold a handful of records: start with a few, not with 1, 2 and 4, and grow by half,
      // so little room stays unused.
      const auto at = it - Slots.begin();
      Slots.reserve(std::max<std::size_t>(MinimumCapacity, Slots.size() + Slots.size() / 2));
      it = Slots.begin() + at;
    }
    Record* stored = Make(record);
    // The room is reserved and a pointer moves without throwing, so the insertion cannot fail.
    Slots.insert(it, stored);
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
    return it != Slots.end() && !Before(probe, *it) ? *it : nullptr;
  }

  template <class Probe>
  bool Remove(const Probe& probe) {
    const auto it = Lower(probe);
    if (it == Slots.end() || Before(probe, *it)) return false;
    Record* record = *it;
    Forget(record);
    Slots.erase(it);
    Destroy(record);
    return true;
  }

  // Copies the source into the stored record; the record stays filed under its old key.
  template <class Probe>
  bool Update(const Probe& probe, const Record& source) {
    Record* stored = Find(probe);
    if (stored == nullptr) return false;
    if (stored == &source) return true;
    if (FiledKey(stored) == nullptr) {
      Key key = Less::KeyOf(*stored);
      if (Less()(key, source) || Less()(source, key)) {
        if (Filed == nullptr) Filed = std::make_unique<FiledKeys>();
        Filed->emplace_back(stored, std::move(key));
      }
    }
    *stored = source;
    return true;
  }

  Record* At(int index) {
    return index < 0 || static_cast<std::size_t>(index) >= Slots.size() ? nullptr : Slots[index];
  }

  int Count() const { return static_cast<int>(Slots.size()); }
  void Clear() { Release(); }

 private:
  static constexpr std::size_t MinimumCapacity = 6;

  // The key a record is filed under: the one kept for it after an update changed its key fields, else null
  // (its own fields give the key). Updates that change key fields are rare, so the list is mostly empty.
  const Key* FiledKey(const Record* record) const {
    if (Filed == nullptr) return nullptr;
    for (const auto& [filed, key] : *Filed) {
      if (filed == record) return &key;
    }
    return nullptr;
  }

  void Forget(const Record* record) {
    if (Filed == nullptr) return;
    std::erase_if(*Filed, [record](const auto& entry) { return entry.first == record; });
    if (Filed->empty()) Filed.reset();
  }

  // Whether the probe comes before the stored record, and the other way round, in the order of their keys.
  template <class Probe>
  bool Before(const Probe& probe, const Record* record) const {
    if (const Key* key = FiledKey(record)) return Less()(probe, *key);
    return Less()(probe, *record);
  }
  template <class Probe>
  bool After(const Record* record, const Probe& probe) const {
    if (const Key* key = FiledKey(record)) return Less()(*key, probe);
    return Less()(*record, probe);
  }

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
    for (Record* record : Slots) Destroy(record);
    Slots.clear();
    Filed.reset();
    ::operator delete(Block);
    Block = nullptr;
    BlockCapacity = BlockUsed = 0;
  }

  template <class Probe>
  typename std::vector<Record*>::iterator Lower(const Probe& probe) {
    // Records mostly arrive in key order, so the end is tried first.
    if (Slots.empty() || After(Slots.back(), probe)) return Slots.end();
    return std::lower_bound(Slots.begin(), Slots.end(), probe,
                            [this](const Record* record, const Probe& p) { return After(record, p); });
  }

  void CopyFrom(const CSTLRecordVector& other) {
    CSTLRecordVector copy;
    copy.Slots.reserve(std::max(MinimumCapacity, other.Slots.size()));
    for (const Record* record : other.Slots) copy.Slots.push_back(copy.Make(*record));
    if (other.Filed != nullptr) {
      copy.Filed = std::make_unique<FiledKeys>();
      for (const auto& [filed, key] : *other.Filed) {
        const auto at = std::find(other.Slots.begin(), other.Slots.end(), filed) - other.Slots.begin();
        copy.Filed->emplace_back(copy.Slots[at], key);
      }
    }
    Swap(copy);
  }

  void Swap(CSTLRecordVector& other) noexcept {
    std::swap(Slots, other.Slots);
    std::swap(Filed, other.Filed);
    std::swap(Block, other.Block);
    std::swap(BlockCapacity, other.BlockCapacity);
    std::swap(BlockUsed, other.BlockUsed);
  }

  std::vector<Record*> Slots;
  // The records filed under a key other than their own, with that key; null while there are none.
  using FiledKeys = std::vector<std::pair<const Record*, Key>>;
  std::unique_ptr<FiledKeys> Filed;
  Place* Block = nullptr;
  std::uint32_t BlockCapacity = 0;
  std::uint32_t BlockUsed = 0;
};
