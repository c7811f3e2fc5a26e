// The buffer, length, capacity and cached hash that qn_astring and qn_wstring share, with the growth
// and hash rules of both. Field order is part of the kernel's object layout: (vtable), buffer, length,
// capacity, hash.
#pragma once

#include <cstdint>

template <typename C>
class qn_string_storage {
 public:
  // Characters hashed at the most; later characters never enter the hash.
  static constexpr int hash_limit = 128;

  virtual ~qn_string_storage();

  // The text; an empty text when the string has no buffer (after a failed allocation).
  const C* c_str() const { return buffer_ != nullptr ? buffer_ : empty_text; }
  int length() const { return length_; }
  bool empty() const { return length_ < 1; }
  int capacity() const { return capacity_; }
  std::uint32_t hash() const { return hash_; }

  // Empty with capacity 8. The buffer of 13 characters that capacity stands for is allocated when the
  // first character is stored (a string of capacity 8 keeps the one it has), so the many strings that
  // stay empty (result messages, translation keys, scratch texts) cost no allocation.
  void clear();

 protected:
  qn_string_storage() = default;
  // The state a fresh string reaches by taking the other one's text with set_string, in one allocation:
  // copies are frequent (whole question lists), and a fresh buffer only to replace it costs as much again.
  qn_string_storage(const qn_string_storage& other);

  // Takes n characters of text. When n reaches the capacity the buffer is replaced by one of
  // growth * n + 13 characters; the string is cleared when that allocation fails.
  void set_text(const C* text, int n, int growth);
  // Takes the other string's text and hash (growth n + 8).
  void set_string(const qn_string_storage& other);
  // Appends n characters; the text may lie in this string's own buffer.
  void append_text(const C* text, int n);
  // Hash, then length, then both empty, then the characters.
  bool same_as(const qn_string_storage& other) const;
  // Recomputes the hash after the text was changed in place.
  void rehash();
  // Writable text; null when the string has no buffer.
  C* data() { return buffer_; }

  static constexpr C empty_text[1] = {0};
  static constexpr std::int32_t empty_capacity = 8;

 private:
  // Copies n characters in, growing as set_text does; false (string cleared) when memory runs out.
  bool copy_text(const C* text, int n, int growth);
  bool reserve(std::int64_t new_capacity, bool keep_text);
  // Whether wanted characters fit below the capacity, allocating the buffer an empty string stands for.
  bool has_room(std::int64_t wanted, bool keep_text);

  // Null while the string is empty and nothing was stored yet (capacity 8), or after an allocation failed
  // (capacity 0).
  C* buffer_ = nullptr;
  std::int32_t length_ = 0;
  std::int32_t capacity_ = empty_capacity;
  std::uint32_t hash_ = 0;
};

extern template class qn_string_storage<char>;
extern template class qn_string_storage<char16_t>;
