// The keyed store behind every in-memory catalogue list: records held by value in an ordered map, so pointers
// handed out stay valid until that record is removed. Index access remembers where the last one ended, which
// keeps the callers' usual loop over GetCount and GetAt linear instead of quadratic.
#pragma once

#include <cstddef>
#include <functional>
#include <iterator>
#include <map>
#include <utility>

template <class Key, class Record, class Less = std::less<>>
class CSTLRecordMap {
 public:
  using Map = std::map<Key, Record, Less>;
  using iterator = typename Map::iterator;

  CSTLRecordMap() = default;
  CSTLRecordMap(const CSTLRecordMap& other) : Records(other.Records) {}
  CSTLRecordMap& operator=(const CSTLRecordMap& other) {
    if (this != &other) {
      Records = other.Records;
      Forget();
    }
    return *this;
  }

  // Stores a copy unless the key is present; the first record under a key stays.
  bool Add(const Key& key, const Record& record) {
    if (!Records.try_emplace(key, record).second) return false;
    Forget();
    return true;
  }

  // Add for a record the caller gives up: answers the stored record, or null when the key is present.
  Record* Insert(const Key& key, Record&& record) {
    const auto [it, inserted] = Records.try_emplace(key, std::move(record));
    if (!inserted) return nullptr;
    Forget();
    return &it->second;
  }

  Record* Find(const Key& key) {
    auto it = Records.find(key);
    return it == Records.end() ? nullptr : &it->second;
  }

  // Looks up by anything the order compares with a key, without building a key (needs a transparent order).
  template <class Probe>
  Record* Find(const Probe& probe) {
    auto it = Records.find(probe);
    return it == Records.end() ? nullptr : &it->second;
  }

  bool Remove(const Key& key) { return Remove<Key>(key); }

  template <class Probe>
  bool Remove(const Probe& key) {
    auto it = Records.find(key);
    if (it == Records.end()) return false;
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
    Forget();
  }

  iterator begin() { return Records.begin(); }
  iterator end() { return Records.end(); }

 private:
  void Forget() { CursorValid = false; }

  Map Records;
  iterator Cursor{};
  long CursorIndex = 0;
  bool CursorValid = false;
};
