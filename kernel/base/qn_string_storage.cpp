// Buffer management of the kernel strings, instantiated once for narrow and once for wide text.
#include "kernel/base/qn_string_storage.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <string>

#include "kernel/base/qn_crc32.h"

namespace {

constexpr int slack = 5;  // the buffer holds capacity + 5 characters

std::uint32_t hash_of(const char* text, int n) { return qn_crc32(text, static_cast<std::size_t>(n)); }
std::uint32_t hash_of(const char16_t* text, int n) { return qn_crc32_utf16le(text, static_cast<std::size_t>(n)); }

}  // namespace

template <typename C>
qn_string_storage<C>::~qn_string_storage() {
  delete[] buffer_;
}

template <typename C>
qn_string_storage<C>::qn_string_storage(const qn_string_storage& other) {
  const int n = other.length_;
  // set_string empties the string for an empty text; a text from 8 characters on takes a buffer of its
  // length plus 8, a shorter one the fresh buffer of capacity 8.
  if (n < 1) return;
  if (!reserve(n >= empty_capacity ? std::int64_t{n} + 8 : empty_capacity, false)) {
    clear();
    return;
  }
  std::copy(other.buffer_, other.buffer_ + n, buffer_);
  buffer_[n] = 0;
  length_ = n;
  hash_ = other.hash_;
}

template <typename C>
void qn_string_storage<C>::clear() {
  length_ = 0;
  hash_ = 0;
  if (buffer_ != nullptr && capacity_ == empty_capacity) {
    // The buffer is already the size a fresh one would have.
    buffer_[0] = 0;
    return;
  }
  delete[] buffer_;
  buffer_ = nullptr;
  capacity_ = empty_capacity;
}

template <typename C>
bool qn_string_storage<C>::has_room(std::int64_t wanted, bool keep_text) {
  if (wanted >= capacity_) return false;
  // An empty string stands for its fresh buffer until something is stored.
  return buffer_ != nullptr || reserve(capacity_, keep_text);
}

template <typename C>
bool qn_string_storage<C>::reserve(std::int64_t new_capacity, bool keep_text) {
  if (new_capacity > INT32_MAX - slack) return false;
  C* fresh = new (std::nothrow) C[static_cast<std::size_t>(new_capacity) + slack];
  if (fresh == nullptr) return false;
  if (keep_text && buffer_ != nullptr) {
    std::copy(buffer_, buffer_ + length_, fresh);
  } else {
    length_ = 0;
  }
  fresh[length_] = 0;
  delete[] buffer_;
  buffer_ = fresh;
  capacity_ = static_cast<std::int32_t>(new_capacity);
  return true;
}

template <typename C>
void qn_string_storage<C>::rehash() {
  hash_ = buffer_ != nullptr ? hash_of(buffer_, std::min(length_, hash_limit)) : 0;
}

template <typename C>
bool qn_string_storage<C>::copy_text(const C* text, int n, int growth) {
  if (n == 0 && buffer_ == nullptr && capacity_ > 0) {
    length_ = 0;
    return true;
  }
  if (!has_room(n, false) && (n < capacity_ || !reserve(std::int64_t{growth} * n + 8, false))) {
    clear();
    return false;
  }
  std::copy(text, text + n, buffer_);
  buffer_[n] = 0;
  length_ = n;
  return true;
}

template <typename C>
void qn_string_storage<C>::set_text(const C* text, int n, int growth) {
  if (copy_text(text, n, growth)) rehash();
}

template <typename C>
void qn_string_storage<C>::set_string(const qn_string_storage& other) {
  if (this == &other) return;
  if (other.empty()) {
    clear();
    return;
  }
  // The other string's hash is already known; copies are frequent (whole question lists), so no CRC here.
  if (copy_text(other.c_str(), other.length_, 1)) hash_ = other.hash_;
}

template <typename C>
void qn_string_storage<C>::append_text(const C* text, int n) {
  if (text == nullptr || n <= 0) return;
  // A text inside this buffer would go away with a new buffer: work on a copy of it.
  std::basic_string<C> copy;
  if (buffer_ != nullptr && text >= buffer_ && text < buffer_ + capacity_ + slack) {
    copy.assign(text, static_cast<std::size_t>(n));
    text = copy.c_str();
  }
  const int old_length = length_;
  const std::int64_t wanted = std::int64_t{old_length} + n;
  if (!has_room(wanted, true) && (wanted < capacity_ || !reserve(2 * wanted + 8, true))) {
    clear();
    return;
  }
  const int s = static_cast<int>(wanted);
  std::copy(text, text + n, buffer_ + old_length);
  buffer_[s] = 0;
  length_ = s;
  if (old_length < hash_limit) rehash();
}

template <typename C>
bool qn_string_storage<C>::same_as(const qn_string_storage& other) const {
  if (hash_ != other.hash_ || length_ != other.length_) return false;
  if (empty() && other.empty()) return true;
  return std::equal(c_str(), c_str() + length_, other.c_str());
}

template class qn_string_storage<char>;
template class qn_string_storage<char16_t>;
