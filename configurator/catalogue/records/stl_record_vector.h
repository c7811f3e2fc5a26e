// A keyed store for the small lists of one article (its attributes): the keys in one sorted vector, each
// record in a place of its own, so pointers handed out stay valid until that record is removed. Compared
// with CSTLRecordMap it needs no tree node per record and finds and indexes with a binary search or a
// plain index, in the same key order.
#pragma once

#include <algorithm>
#include <memory>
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
    Slots.insert(it, Slot{key, std::make_unique<Record>(record)});
    return true;
  }

  // Looks up by the key or by anything the order compares with a key.
  template <class Probe>
  Record* Find(const Probe& probe) {
    const auto it = Lower(probe);
    return it != Slots.end() && !Less()(probe, it->key) ? it->record.get() : nullptr;
  }

  template <class Probe>
  bool Remove(const Probe& probe) {
    const auto it = Lower(probe);
    if (it == Slots.end() || Less()(probe, it->key)) return false;
    Slots.erase(it);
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
    return index < 0 || static_cast<std::size_t>(index) >= Slots.size() ? nullptr : Slots[index].record.get();
  }

  int Count() const { return static_cast<int>(Slots.size()); }
  void Clear() { Slots.clear(); }

 private:
  static constexpr std::size_t MinimumCapacity = 4;

  struct Slot {
    Key key;
    std::unique_ptr<Record> record;
  };

  template <class Probe>
  typename std::vector<Slot>::iterator Lower(const Probe& probe) {
    // Records mostly arrive in key order, so the end is tried first.
    if (Slots.empty() || Less()(Slots.back().key, probe)) return Slots.end();
    return std::lower_bound(Slots.begin(), Slots.end(), probe,
                            [](const Slot& slot, const Probe& p) { return Less()(slot.key, p); });
  }

  void CopyFrom(const CSTLRecordVector& other) {
    std::vector<Slot> copy;
    copy.reserve(other.Slots.size());
    for (const Slot& slot : other.Slots) copy.push_back(Slot{slot.key, std::make_unique<Record>(*slot.record)});
    Slots = std::move(copy);
  }

  std::vector<Slot> Slots;
};
