// The keyed store behind every in-memory catalogue list: records held by value in an ordered map, so pointers
// handed out stay valid until that record is removed. Index access remembers where the last one ended, which
// keeps the callers' usual loop over GetCount and GetAt linear instead of quadratic. A store given a hash of
// its keys also keeps a hash index of its entries beside the map: lookups then reach an entry in a step or two
// instead of a walk down the tree, while the map still gives the order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <map>
#include <type_traits>
#include <utility>
#include <vector>

// An open-addressing table (linear probing, at most four fifths full) of pointers to the entries of a node-based
// map; the entries stay where they are, the table only finds them. Beside each pointer a byte of its key's hash:
// a lookup reads the entry only where that byte matches, so a full table costs about 9 bytes an entry and still
// reaches the entry with one read of it. `Hash` hashes a key and anything a lookup probes with, to the same
// value for what compares equal.
template <class Entry, class Hash>
class CRecordHashIndex {
 public:
  void Insert(Entry* entry) {
    if ((Count + 1) * 5 > Slots.size() * 4) Grow();
    Put(entry, HashOf(entry->first));
    ++Count;
  }

  // The entry whose key `equal` accepts among those with the probe's hash; null when there is none.
  template <class Probe, class Equal>
  Entry* Find(const Probe& probe, Equal equal) const {
    if (Count == 0) return nullptr;
    const std::size_t hash = HashOf(probe);
    const std::uint8_t tag = TagOf(hash);
    for (std::size_t at = hash & Mask();; at = (at + 1) & Mask()) {
      if (Tags[at] == 0) return nullptr;
      if (Tags[at] == tag && equal(Slots[at]->first, probe)) return Slots[at];
    }
  }

  void Erase(const Entry* entry) {
    if (Count == 0) return;
    std::size_t hole = HashOf(entry->first) & Mask();
    while (Slots[hole] != entry) {
      if (Tags[hole] == 0) return;
      hole = (hole + 1) & Mask();
    }
    // Entries after the hole that could not sit at their own place move back into it, so that every entry
    // stays reachable from its place without gaps.
    for (std::size_t next = (hole + 1) & Mask(); Tags[next] != 0; next = (next + 1) & Mask()) {
      const std::size_t home = HashOf(Slots[next]->first) & Mask();
      const bool homeAfterHole = hole <= next ? (hole < home && home <= next) : (hole < home || home <= next);
      if (homeAfterHole) continue;
      Slots[hole] = Slots[next];
      Tags[hole] = Tags[next];
      hole = next;
    }
    Slots[hole] = nullptr;
    Tags[hole] = 0;
    --Count;
  }

  void Clear() {
    Slots = std::vector<Entry*>();
    Tags = std::vector<std::uint8_t>();
    Count = 0;
  }

 private:
  template <class T>
  static std::size_t HashOf(const T& value) {
    return Hash()(value);
  }
  // Never 0, which marks an empty place.
  static std::uint8_t TagOf(std::size_t hash) {
    return static_cast<std::uint8_t>(hash >> (sizeof(hash) * 8 - 7)) | 0x80;
  }
  std::size_t Mask() const { return Slots.size() - 1; }

  void Put(Entry* entry, std::size_t hash) {
    std::size_t at = hash & Mask();
    while (Tags[at] != 0) at = (at + 1) & Mask();
    Slots[at] = entry;
    Tags[at] = TagOf(hash);
  }

  void Grow() {
    const std::size_t size = Slots.empty() ? 16 : Slots.size() * 2;
    std::vector<Entry*> old(size, nullptr);
    old.swap(Slots);
    Tags.assign(size, 0);
    for (Entry* entry : old) {
      if (entry != nullptr) Put(entry, HashOf(entry->first));
    }
  }

  std::vector<Entry*> Slots;       // a power of two in size, or empty
  std::vector<std::uint8_t> Tags;  // for each slot: 0 when empty, else the tag of its entry's hash
  std::size_t Count = 0;
};

// The index a store without a hash keeps: none.
struct CNoRecordHash {};

template <class Key, class Record, class Less = std::less<>, class Hash = CNoRecordHash>
class CSTLRecordMap {
 public:
  using Map = std::map<Key, Record, Less>;
  using iterator = typename Map::iterator;

  CSTLRecordMap() = default;
  CSTLRecordMap(const CSTLRecordMap& other) : Records(other.Records) { Reindex(); }
  CSTLRecordMap& operator=(const CSTLRecordMap& other) {
    if (this != &other) {
      Records = other.Records;
      Forget();
      Reindex();
    }
    return *this;
  }

  // Stores a copy unless the key is present; the first record under a key stays.
  bool Add(const Key& key, const Record& record) {
    const auto [it, inserted] = Records.try_emplace(key, record);
    if (!inserted) return false;
    Indexed(*it);
    Forget();
    return true;
  }

  // Add for a record the caller gives up: answers the stored record, or null when the key is present.
  Record* Insert(const Key& key, Record&& record) {
    const auto [it, inserted] = Records.try_emplace(key, std::move(record));
    if (!inserted) return nullptr;
    Indexed(*it);
    Forget();
    return &it->second;
  }

  Record* Find(const Key& key) { return Find<Key>(key); }

  // Looks up by anything the order compares with a key, without building a key (needs a transparent order).
  template <class Probe>
  Record* Find(const Probe& probe) {
    if constexpr (Hashes<Probe>) {
      Entry* entry =
          Index.Find(probe, [](const Key& key, const Probe& p) { return !Less()(key, p) && !Less()(p, key); });
      return entry == nullptr ? nullptr : &entry->second;
    } else {
      auto it = Records.find(probe);
      return it == Records.end() ? nullptr : &it->second;
    }
  }

  bool Remove(const Key& key) { return Remove<Key>(key); }

  template <class Probe>
  bool Remove(const Probe& key) {
    auto it = Records.find(key);
    if (it == Records.end()) return false;
    if constexpr (Indexing) Index.Erase(&*it);
    Records.erase(it);
    Forget();
    return true;
  }

  // Copies the source into the stored record; the record stays filed under its old key.
  bool Update(const Key& key, const Record& source) { return Update<Key>(key, source); }

  template <class Probe>
  bool Update(const Probe& key, const Record& source) {
    Record* stored = Find(key);
    if (stored == nullptr) return false;
    if (stored != &source) *stored = source;
    return true;
  }

  // Copies the stored record into the target; false, the target untouched, when there is none.
  bool CopyTo(const Key& key, Record* target) { return CopyTo<Key>(key, target); }

  template <class Probe>
  bool CopyTo(const Probe& key, Record* target) {
    const Record* stored = Find(key);
    if (stored == nullptr || target == nullptr) return false;
    if (stored != target) *target = *stored;
    return true;
  }

  Record* At(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= Records.size()) return nullptr;
    if (!CursorValid) {
      Cursor = Records.begin();
      CursorIndex = 0;
      CursorValid = true;
    }
    // Step from the remembered place or from whichever end is closer.
    const long fromCursor = static_cast<long>(index) - CursorIndex;
    const long fromEnd = static_cast<long>(Records.size()) - index;
    const long absCursor = fromCursor < 0 ? -fromCursor : fromCursor;
    if (index <= absCursor) {
      Cursor = std::next(Records.begin(), index);
    } else if (fromEnd < absCursor) {
      Cursor = std::prev(Records.end(), fromEnd);
    } else {
      std::advance(Cursor, fromCursor);
    }
    CursorIndex = index;
    return &Cursor->second;
  }

  int Count() const { return static_cast<int>(Records.size()); }

  void Clear() {
    Records.clear();
    if constexpr (Indexing) Index.Clear();
    Forget();
  }

  iterator begin() { return Records.begin(); }
  iterator end() { return Records.end(); }

 private:
  using Entry = typename Map::value_type;
  static constexpr bool Indexing = !std::is_same_v<Hash, CNoRecordHash>;
  // Probes the index answers for: those the hash takes. Others walk the tree.
  template <class Probe>
  static constexpr bool Hashes = [] {
    if constexpr (Indexing)
      return std::is_invocable_v<const Hash&, const Probe&>;
    else
      return false;
  }();

  void Forget() { CursorValid = false; }

  void Indexed(Entry& entry) {
    if constexpr (Indexing) Index.Insert(&entry);
  }
  void Reindex() {
    if constexpr (Indexing) {
      Index.Clear();
      for (Entry& entry : Records) Index.Insert(&entry);
    }
  }

  Map Records;
  struct NoIndex {};
  [[no_unique_address]] std::conditional_t<Indexing, CRecordHashIndex<Entry, Hash>, NoIndex> Index;
  iterator Cursor{};
  long CursorIndex = 0;
  bool CursorValid = false;
};
