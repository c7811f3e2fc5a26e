// A wide text that copies share instead of duplicating. A catalogue holds the same texts many times over
// (an article's number in every one of its attributes, the same values in many articles); each copy of a
// shared text costs a pointer, not a string. A text that others hold never changes: setting a new one replaces
// it.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CSharedText {
 public:
  CSharedText() = default;
  explicit CSharedText(std::wstring text) : Block(text.empty() ? nullptr : new Shared{{1}, std::move(text)}) {}
  CSharedText(const CSharedText& other) noexcept : Block(other.Block) { Retain(); }
  CSharedText(CSharedText&& other) noexcept : Block(std::exchange(other.Block, nullptr)) {}
  CSharedText& operator=(const CSharedText& other) noexcept {
    if (Block != other.Block) {
      other.Retain();
      Release();
      Block = other.Block;
    }
    return *this;
  }
  CSharedText& operator=(CSharedText&& other) noexcept {
    if (this != &other) {
      Release();
      Block = std::exchange(other.Block, nullptr);
    }
    return *this;
  }
  ~CSharedText() { Release(); }

  const std::wstring& Get() const { return Block != nullptr ? Block->Text : EmptyText(); }
  bool IsEmpty() const { return Block == nullptr; }
  // Keeps the present text when it already reads the same, so copies stay shared.
  void Set(const std::wstring& text) {
    if (text != Get()) *this = CSharedText(text);
  }
  // The same, taking the characters of a text made for it instead of copying them.
  void Set(std::wstring&& text) {
    if (text != Get()) *this = CSharedText(std::move(text));
  }
  // Lets `write` fill the text in place: in this holder's own block when no other holder shares it (none can
  // see the change, and the block's memory serves again), else in a new block. An empty result leaves no text.
  template <class Write>
  void Rewrite(Write&& write) {
    if (Block == nullptr || Block->Count.load(std::memory_order_acquire) != 1) {
      Release();
      Block = new Shared{{1}, std::wstring()};
    }
    // Also when `write` throws: a held text is never empty.
    struct DropEmpty {
      CSharedText& Holder;
      ~DropEmpty() {
        if (Holder.Block->Text.empty()) Holder.Release();
      }
    } dropEmpty{*this};
    write(Block->Text);
  }
  void Clear() { *this = CSharedText(); }

  friend bool operator==(const CSharedText& a, const CSharedText& b) {
    return a.Block == b.Block || a.Get() == b.Get();
  }
  friend bool operator<(const CSharedText& a, const CSharedText& b) { return a.Block != b.Block && a.Get() < b.Get(); }

 private:
  // The count and the text in one block behind one pointer: a record holding a shared text costs a pointer,
  // and every distinct text one allocation besides its characters. Copies may live in several threads.
  struct Shared {
    std::atomic<long> Count;
    std::wstring Text;  // changed only by Assign, while this block has a single holder
  };

  void Retain() const noexcept {
    if (Block != nullptr) Block->Count.fetch_add(1, std::memory_order_relaxed);
  }
  void Release() noexcept {
    if (Block != nullptr && Block->Count.fetch_sub(1, std::memory_order_acq_rel) == 1) delete Block;
    Block = nullptr;
  }

  static const std::wstring& EmptyText() {
    static const std::wstring empty;
    return empty;
  }

  Shared* Block = nullptr;
};

// Orders shared texts as their texts, and finds them by any wide text without making a shared one.
struct CSharedTextLess {
  using is_transparent = void;
  static std::wstring_view View(const CSharedText& text) { return text.Get(); }
  static std::wstring_view View(std::wstring_view text) { return text; }
  template <class A, class B>
  bool operator()(const A& a, const B& b) const {
    return View(a) < View(b);
  }
};

// Hands out one shared text per distinct value while it lives; a reader keeps one for a file, so a value
// repeated across the file is stored once. Texts live on in the records that hold them.
class CSharedTextPool {
 public:
  CSharedText Intern(const std::wstring& text) {
    if (text.empty()) return CSharedText();
    const std::size_t hash = HashOf(text);
    std::size_t at = Place(text, hash);
    if (!Slots.empty() && !Slots[at].Text.IsEmpty()) return Slots[at].Text;
    if ((Count + 1) * 5 > Slots.size() * 4) {
      Grow();
      at = Place(text, hash);
    }
    Slots[at] = Slot{CSharedText(text), hash};
    ++Count;
    return Slots[at].Text;
  }
  // The shared text of a value handed out before; empty when there is none.
  CSharedText Find(std::wstring_view text) const {
    if (Count == 0 || text.empty()) return CSharedText();
    return Slots[Place(text, HashOf(text))].Text;
  }
  void Clear() {
    Slots = std::vector<Slot>();
    Count = 0;
  }

 private:
  // An open-addressing table (linear probing, at most four fifths full) of the texts with their hashes: a
  // lookup reads a run of neighbouring slots and the characters of a text only when the hashes agree, where a
  // node-based map would chase a bucket, a node and the text for every value of a large file.
  struct Slot {
    CSharedText Text;
    std::size_t Hash = 0;
  };

  static std::size_t HashOf(std::wstring_view text) { return std::hash<std::wstring_view>()(text); }

  // The slot holding the text, else the empty slot where it belongs. Needs at least one slot.
  std::size_t Place(std::wstring_view text, std::size_t hash) const {
    if (Slots.empty()) return 0;
    const std::size_t mask = Slots.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
      const Slot& slot = Slots[at];
      if (slot.Text.IsEmpty() || (slot.Hash == hash && std::wstring_view(slot.Text.Get()) == text)) return at;
    }
  }

  void Grow() {
    std::vector<Slot> old(Slots.empty() ? 64 : Slots.size() * 2);
    old.swap(Slots);
    const std::size_t mask = Slots.size() - 1;
    for (Slot& slot : old) {
      if (slot.Text.IsEmpty()) continue;
      std::size_t at = slot.Hash & mask;
      while (!Slots[at].Text.IsEmpty()) at = (at + 1) & mask;
      Slots[at] = std::move(slot);
    }
  }

  std::vector<Slot> Slots;  // a power of two in size, or empty
  std::size_t Count = 0;
};
