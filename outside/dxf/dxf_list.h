// The list type of a drawing's entities: a sequence kept in blocks of 2 MB (the first block starts
// small and grows, so the many short lists of a drawing's blocks stay small). A list of a million entities
// grows without copying itself into a twice as large block, which would double the peak memory of reading
// a large drawing, and without one small allocation per few entities, which interleaves with the parser's
// short-lived allocations and makes the C heap slow. Full blocks come from dxf_list_blocks (below).
// Indexing, push_back, back and range-for work as on a vector; elements never move once added to a full
// block.
#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

namespace qndxf {

// The full blocks of every list, 2 MB each. A block given back is kept for the next list (up to
// `kept_bytes` in all) instead of being unmapped: the first write to a fresh page costs far more than
// the write itself (a fault for each 4 KB; on a virtual machine an exit to its host as well), so a program
// that reads one large drawing after another would otherwise pay that again for every drawing. Fresh
// blocks are mapped with their pages made at once (one system call, not a fault for every 4 KB).
// Thread-safe.
class dxf_list_blocks {
 public:
  static constexpr std::size_t block_bytes = std::size_t{2} << 20;
  static constexpr std::size_t kept_bytes = std::size_t{96} << 20;
  static void* take();
  static void give_back(void* block) noexcept;
  // Hands the whole pages of `block` from `used_bytes` on back to the system (they read as zeros when
  // written again), so that a list's last block costs what it holds.
  static void release_after(void* block, std::size_t used_bytes) noexcept;
};

template <typename T>
class dxf_list {
 public:
  // Elements of a full block.
  static constexpr std::size_t block_size = std::max<std::size_t>(1, dxf_list_blocks::block_bytes / sizeof(T));

  template <bool Const>
  class basic_iterator {
   public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = std::conditional_t<Const, const T*, T*>;
    using reference = std::conditional_t<Const, const T&, T&>;
    using list_type = std::conditional_t<Const, const dxf_list, dxf_list>;

    basic_iterator() = default;
    basic_iterator(list_type* list, std::size_t index) : list_(list), index_(index) {}
    operator basic_iterator<true>() const { return {list_, index_}; }  // NOLINT

    reference operator*() const { return (*list_)[index_]; }
    pointer operator->() const { return &(*list_)[index_]; }
    reference operator[](difference_type n) const { return (*list_)[index_ + static_cast<std::size_t>(n)]; }
    basic_iterator& operator++() {
      ++index_;
      return *this;
    }
    basic_iterator operator++(int) { return {list_, index_++}; }
    basic_iterator& operator--() {
      --index_;
      return *this;
    }
    basic_iterator operator--(int) { return {list_, index_--}; }
    basic_iterator& operator+=(difference_type n) {
      index_ = static_cast<std::size_t>(static_cast<difference_type>(index_) + n);
      return *this;
    }
    basic_iterator& operator-=(difference_type n) { return *this += -n; }
    friend basic_iterator operator+(basic_iterator it, difference_type n) { return it += n; }
    friend basic_iterator operator+(difference_type n, basic_iterator it) { return it += n; }
    friend basic_iterator operator-(basic_iterator it, difference_type n) { return it -= n; }
    friend difference_type operator-(const basic_iterator& a, const basic_iterator& b) {
      return static_cast<difference_type>(a.index_) - static_cast<difference_type>(b.index_);
    }
    friend bool operator==(const basic_iterator& a, const basic_iterator& b) { return a.index_ == b.index_; }
    friend auto operator<=>(const basic_iterator& a, const basic_iterator& b) { return a.index_ <=> b.index_; }

   private:
    list_type* list_ = nullptr;
    std::size_t index_ = 0;
  };
  using iterator = basic_iterator<false>;
  using const_iterator = basic_iterator<true>;
  using value_type = T;
  using size_type = std::size_t;
  using reference = T&;
  using const_reference = const T&;

  dxf_list() = default;
  dxf_list(std::initializer_list<T> items) {
    for (const T& item : items) push_back(item);
  }
  dxf_list(const dxf_list& other) {
    for (const T& item : other) push_back(item);
  }
  dxf_list(dxf_list&& other) noexcept
      : blocks_(std::move(other.blocks_)),
        size_(std::exchange(other.size_, 0)),
        first_(std::exchange(other.first_, 0)) {}
  dxf_list& operator=(const dxf_list& other) {
    if (this != &other) {
      dxf_list copy(other);
      swap(copy);
    }
    return *this;
  }
  dxf_list& operator=(dxf_list&& other) noexcept {
    dxf_list moved(std::move(other));
    swap(moved);
    return *this;
  }
  ~dxf_list() { clear(); }

  void swap(dxf_list& other) noexcept {
    blocks_.swap(other.blocks_);
    std::swap(size_, other.size_);
    std::swap(first_, other.first_);
  }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  T& operator[](std::size_t i) { return blocks_[i / block_size][i % block_size]; }
  const T& operator[](std::size_t i) const { return blocks_[i / block_size][i % block_size]; }
  T& at(std::size_t i) {
    if (i >= size_) throw std::out_of_range("dxf_list::at");
    return (*this)[i];
  }
  const T& at(std::size_t i) const {
    if (i >= size_) throw std::out_of_range("dxf_list::at");
    return (*this)[i];
  }
  T& front() { return (*this)[0]; }
  const T& front() const { return (*this)[0]; }
  T& back() { return (*this)[size_ - 1]; }
  const T& back() const { return (*this)[size_ - 1]; }

  iterator begin() { return {this, 0}; }
  iterator end() { return {this, size_}; }
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size_}; }
  const_iterator cbegin() const { return begin(); }
  const_iterator cend() const { return end(); }

  void push_back(const T& item) { emplace_back(item); }
  void push_back(T&& item) { emplace_back(std::move(item)); }
  template <typename... Args>
  T& emplace_back(Args&&... args) {
    make_room();
    T* slot = blocks_[size_ / block_size] + size_ % block_size;
    ::new (static_cast<void*>(slot)) T(std::forward<Args>(args)...);
    ++size_;
    return *slot;
  }

  // Gives the pages of the last full block that hold no element back to the system: a list that is
  // complete (a drawing read) costs its elements, not its last 2 MB block. Adding to it afterwards works
  // as before.
  void release_spare_pages() noexcept {
    if (blocks_.size() > 1)
      dxf_list_blocks::release_after(blocks_.back(), (size_ - block_size * (blocks_.size() - 1)) * sizeof(T));
  }

  void clear() {
    for (std::size_t i = size_; i > 0; --i) (*this)[i - 1].~T();
    for (std::size_t b = 0; b < blocks_.size(); ++b) {
      if (b == 0)
        ::operator delete(blocks_[b], std::align_val_t(alignof(T)));
      else
        free_full_block(blocks_[b]);
    }
    blocks_.clear();
    size_ = 0;
    first_ = 0;
  }

 private:
  // Room for one more: the first block doubles up to a full block, then full blocks follow.
  void make_room() {
    if (size_ < block_size) {
      if (size_ < first_) return;
      const std::size_t capacity = std::min(block_size, std::max<std::size_t>(4, first_ * 2));
      T* grown = static_cast<T*>(::operator new(capacity * sizeof(T), std::align_val_t(alignof(T))));
      T* old = blocks_.empty() ? nullptr : blocks_[0];
      for (std::size_t i = 0; i < size_; ++i) {
        ::new (static_cast<void*>(grown + i)) T(std::move_if_noexcept(old[i]));
        old[i].~T();
      }
      if (old != nullptr) ::operator delete(old, std::align_val_t(alignof(T)));
      if (blocks_.empty())
        blocks_.push_back(grown);
      else
        blocks_[0] = grown;
      first_ = capacity;
      return;
    }
    if (size_ % block_size == 0) blocks_.push_back(full_block());
  }

  static T* full_block() {
    static_assert(sizeof(T) <= dxf_list_blocks::block_bytes && alignof(T) <= 4096);
    return static_cast<T*>(dxf_list_blocks::take());
  }
  static void free_full_block(T* block) { dxf_list_blocks::give_back(block); }

  std::vector<T*> blocks_;
  std::size_t size_ = 0;
  std::size_t first_ = 0;  // capacity of the first block while it grows
};

}  // namespace qndxf
