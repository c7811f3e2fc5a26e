// Encrypted kernel file: bzip2 stream, AES counter mode with a little-endian counter, HMAC-SHA-256.
// OpenSSL's own CTR mode counts big-endian, so the key stream is AES-ECB over our own counter blocks.
#include "kernel/base/qn_crypt_file.h"

#include <bzlib.h>
#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/params.h>
#include <openssl/rand.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "kernel/base/qn_atomic_file.h"
#include "kernel/base/qn_message.h"
#include "kernel/base/qn_utf.h"

namespace qnlab {

namespace {

// The built-in password; files written with it must always read back, so it never changes.
constexpr char default_password[] = "7cB3e9A1-52d4-4F8e-a06B-D91c3E7f25aB";
constexpr char creator_id[] = "qnLab";
constexpr char kernel_version_text[] = "2.8.19.9";
constexpr size_t id_field = 20;
constexpr int pbkdf2_iterations = 1000;
constexpr size_t window_size = 64 * 1024;
// Reserved ahead for a stated plain length; beyond it the buffer grows only as data really arrives,
// so a crafted header cannot make us allocate gigabytes.
constexpr size_t max_reserve = 64u * 1024u * 1024u;

std::atomic<size_t> plain_limit{qn_crypt_file::default_max_plain_length};

// libbz2's bound for a whole stream: it never compresses plain bytes into more than this.
size_t longest_stream(size_t plain) { return plain + plain / 100 + 600; }

std::mutex password_mutex;
std::string& password_setting() {
  static std::string password = default_password;
  return password;
}

std::string current_password() {
  std::lock_guard<std::mutex> lock(password_mutex);
  return password_setting();
}

// Key mode by password length: 1 AES-128, 2 AES-192, 3 AES-256.
int key_mode(size_t password_length) {
  if (password_length >= 48) return 3;
  if (password_length >= 32) return 2;
  return 1;
}

size_t salt_size(int mode) { return 4 * static_cast<size_t>(mode) + 4; }

void fail(qn_result& result, int32_t code) { result.code = code; }

void log_line(const std::string& text) {
  qn_wstring line(text.c_str());
  qn_log_message(line, qn_wstring());
}

// bzip2's memory callbacks: generous blocks, and a log line when memory runs out.
void* bz_alloc(const char* who, int n, int size) {
  size_t items = static_cast<size_t>(std::max(n, 1));
  size_t item_size = static_cast<size_t>(std::max(size, 1));
  void* block = std::malloc(item_size * (items + 4));
  if (block == nullptr) {
    log_line("ERROR: failed to allocate memory (" + std::to_string(items * item_size) + " bytes) ('" + who + "')");
  }
  return block;
}

void* bz_alloc_compress(void*, int n, int size) { return bz_alloc("qn_bzalloc_compress", n, size); }

void* bz_alloc_decompress(void*, int n, int size) { return bz_alloc("qn_bzalloc_decompress", n, size); }

void bz_free(void*, void* block) { std::free(block); }

void log_decompress_error(int answer) {
  const char* name = nullptr;
  switch (answer) {
    case BZ_DATA_ERROR_MAGIC:
      name = "BZ_DATA_ERROR_MAGIC";
      break;
    case BZ_DATA_ERROR:
      name = "BZ_DATA_ERROR";
      break;
    case BZ_MEM_ERROR:
      name = "BZ_MEM_ERROR";
      break;
    case BZ_PARAM_ERROR:
      name = "BZ_PARAM_ERROR";
      break;
    case BZ_SEQUENCE_ERROR:
      name = "BZ_SEQUENCE_ERROR";
      break;
    default:
      break;
  }
  if (name != nullptr)
    log_line(std::string("ERROR: ") + name + " ('do_call_BZ2_bzDecompress')");
  else
    log_line("ERROR: ?['do_call_BZ2_bzDecompress')");
}

// AES key, authentication key and password verifier of one file; wiped when dropped.
struct key_material {
  std::array<unsigned char, 32> aes_key{};
  std::array<unsigned char, 32> auth_key{};
  std::array<unsigned char, 2> verifier{};
  size_t key_size = 0;

  ~key_material() {
    OPENSSL_cleanse(aes_key.data(), aes_key.size());
    OPENSSL_cleanse(auth_key.data(), auth_key.size());
    OPENSSL_cleanse(verifier.data(), verifier.size());
  }

  bool derive(const std::string& password, const unsigned char* salt, int mode) {
    key_size = 8 * static_cast<size_t>(mode) + 8;
    std::array<unsigned char, 2 * 32 + 2> output{};
    size_t output_size = 2 * key_size + 2;
    bool ok =
        PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt, static_cast<int>(salt_size(mode)),
                          pbkdf2_iterations, EVP_sha256(), static_cast<int>(output_size), output.data()) == 1;
    std::memcpy(aes_key.data(), output.data(), key_size);
    std::memcpy(auth_key.data(), output.data() + key_size, key_size);
    std::memcpy(verifier.data(), output.data() + 2 * key_size, 2);
    OPENSSL_cleanse(output.data(), output.size());
    return ok;
  }
};

// AES in counter mode: the counter's first 8 bytes count up little-endian before each block, so the
// first block encrypts the value 1. The key stream position carries across calls.
class ctr_cipher {
 public:
  ~ctr_cipher() { EVP_CIPHER_CTX_free(context); }

  bool init(const key_material& keys) {
    const EVP_CIPHER* cipher = keys.key_size == 16   ? EVP_aes_128_ecb()
                               : keys.key_size == 24 ? EVP_aes_192_ecb()
                                                     : EVP_aes_256_ecb();
    context = EVP_CIPHER_CTX_new();
    return context != nullptr && EVP_EncryptInit_ex(context, cipher, nullptr, keys.aes_key.data(), nullptr) == 1 &&
           EVP_CIPHER_CTX_set_padding(context, 0) == 1;
  }

  bool apply(unsigned char* bytes, size_t n) {
    while (n > 0) {
      if (stream_position == stream_length && !refill()) return false;
      size_t take = std::min(n, stream_length - stream_position);
      for (size_t i = 0; i < take; ++i) bytes[i] ^= stream[stream_position + i];
      stream_position += take;
      bytes += take;
      n -= take;
    }
    return true;
  }

 private:
  static constexpr size_t blocks = 256;

  bool refill() {
    for (size_t b = 0; b < blocks; ++b) {
      for (size_t i = 0; i < 8 && ++counter[i] == 0; ++i) {
      }
      std::memcpy(counters.data() + 16 * b, counter.data(), 16);
    }
    int produced = 0;
    if (EVP_EncryptUpdate(context, stream.data(), &produced, counters.data(), static_cast<int>(counters.size())) != 1 ||
        produced != static_cast<int>(stream.size()))
      return false;
    stream_length = stream.size();
    stream_position = 0;
    return true;
  }

  EVP_CIPHER_CTX* context = nullptr;
  std::array<unsigned char, 16> counter{};
  std::array<unsigned char, 16 * blocks> counters{};
  std::array<unsigned char, 16 * blocks> stream{};
  size_t stream_length = 0;
  size_t stream_position = 0;
};

class hmac_sha256 {
 public:
  ~hmac_sha256() {
    EVP_MAC_CTX_free(context);
    EVP_MAC_free(mac);
  }

  bool init(const key_material& keys) {
    mac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
    if (mac == nullptr) return false;
    context = EVP_MAC_CTX_new(mac);
    char digest[] = "SHA256";
    OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
                           OSSL_PARAM_construct_end()};
    return context != nullptr && EVP_MAC_init(context, keys.auth_key.data(), keys.key_size, params) == 1;
  }

  bool update(const unsigned char* bytes, size_t n) { return n == 0 || EVP_MAC_update(context, bytes, n) == 1; }

  bool finish(std::array<unsigned char, qn_crypt_file::code_size>& code) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> full{};
    size_t length = 0;
    if (EVP_MAC_final(context, full.data(), &length, full.size()) != 1 || length < code.size()) return false;
    std::memcpy(code.data(), full.data(), code.size());
    return true;
  }

 private:
  EVP_MAC* mac = nullptr;
  EVP_MAC_CTX* context = nullptr;
};

std::filesystem::path path_from_wide(const char16_t* path) {
  std::unique_ptr<char[]> narrow = qn_wide_to_utf8(path);
  return std::filesystem::path(narrow ? narrow.get() : "");
}

void put_u32(unsigned char* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>(value >> (8 * i));
}

uint32_t get_u32(const unsigned char* at) {
  return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 | static_cast<uint32_t>(at[2]) << 16 |
         static_cast<uint32_t>(at[3]) << 24;
}

// Compressor state that is always ended, whichever way encoding leaves.
struct bz_compressor {
  bz_stream stream{};
  bool active = false;
  // Level 5 (blocks of 500,000 bytes), verbosity 0, the default work factor, the crypter's memory functions.
  bool start() {
    stream.bzalloc = bz_alloc_compress;
    stream.bzfree = bz_free;
    active = BZ2_bzCompressInit(&stream, 5, 0, 0) == BZ_OK;
    return active;
  }
  ~bz_compressor() {
    if (active) BZ2_bzCompressEnd(&stream);
  }
};

// Memory for the decompressors that one thread starts one after the other, block by block: each asks for the
// same tables (its state, and four bytes per byte of the block size), so what one gives back is kept for the
// next. A stream of a great many small blocks then costs no allocation of the block size per block.
class bz_table_keeper {
 public:
  bz_table_keeper() = default;
  bz_table_keeper(const bz_table_keeper&) = delete;
  bz_table_keeper& operator=(const bz_table_keeper&) = delete;
  ~bz_table_keeper() {
    for (const table& t : tables) std::free(t.block);
  }

  static void* allocate(void* keeper, int n, int size) {
    auto& self = *static_cast<bz_table_keeper*>(keeper);
    const size_t bytes = static_cast<size_t>(std::max(size, 1)) * (static_cast<size_t>(std::max(n, 1)) + 4);
    for (table& t : self.tables) {
      if (!t.in_use && t.bytes == bytes) {
        t.in_use = true;
        return t.block;
      }
    }
    void* block = bz_alloc("qn_bzalloc_decompress", n, size);
    if (block == nullptr) return nullptr;
    try {
      self.tables.push_back(table{block, bytes, true});
    } catch (const std::bad_alloc&) {
      std::free(block);
      return nullptr;
    }
    return block;
  }

  static void release(void* keeper, void* block) {
    for (table& t : static_cast<bz_table_keeper*>(keeper)->tables) {
      if (t.block == block) t.in_use = false;
    }
  }

 private:
  struct table {
    void* block;
    size_t bytes;
    bool in_use;
  };
  std::vector<table> tables;
};

struct bz_decompressor {
  bz_stream stream{};
  bool active = false;
  // Verbosity 0, small-memory mode off, the crypter's memory functions, or those of a keeper of tables.
  bool start(bz_table_keeper* keeper = nullptr) {
    stream.bzalloc = keeper != nullptr ? bz_table_keeper::allocate : bz_alloc_decompress;
    stream.bzfree = keeper != nullptr ? bz_table_keeper::release : bz_free;
    stream.opaque = keeper;
    active = BZ2_bzDecompressInit(&stream, 0, 0) == BZ_OK;
    return active;
  }
  ~bz_decompressor() {
    if (active) BZ2_bzDecompressEnd(&stream);
  }
};

namespace bz_blocks {
bool compress_parallel(const unsigned char* data, size_t length, std::vector<unsigned char>& packed);
}  // namespace bz_blocks

// Encrypts, authenticates and writes what the compressor produced into the window.
bool emit(qn_atomic_file& file, ctr_cipher& cipher, hmac_sha256& mac, unsigned char* window, size_t n) {
  return n == 0 || (cipher.apply(window, n) && mac.update(window, n) && file.write(window, n));
}

void encode(qn_result& result, const unsigned char* data, size_t length, const std::filesystem::path& target) {
  const std::string password = current_password();
  if (password.size() < qn_crypt_file::min_password || password.size() > qn_crypt_file::max_password)
    return fail(result, -62);
  if (length > 0xFFFFFFFFu) return fail(result, -65);
  if (data == nullptr && length > 0) return fail(result, -10);
  const int mode = key_mode(password.size());

  qn_atomic_file file;
  if (!file.open(target)) return fail(result, -13);

  std::array<unsigned char, qn_crypt_file::header_size> header{};
  std::memcpy(header.data(), creator_id, sizeof creator_id - 1);
  std::memcpy(header.data() + id_field, kernel_version_text, sizeof kernel_version_text - 1);
  put_u32(header.data() + 2 * id_field, static_cast<uint32_t>(length));
  if (!file.write(header.data(), header.size())) return fail(result, -15);

  std::array<unsigned char, 16> salt{};
  if (RAND_bytes(salt.data(), static_cast<int>(salt_size(mode))) != 1) return fail(result, -84);

  key_material keys;
  ctr_cipher cipher;
  hmac_sha256 mac;
  if (!file.write(salt.data(), salt_size(mode))) return fail(result, -15);
  if (!keys.derive(password, salt.data(), mode) || !cipher.init(keys) || !mac.init(keys)) return fail(result, -17);
  if (!file.write(keys.verifier.data(), keys.verifier.size())) return fail(result, -15);

  std::vector<unsigned char> window(window_size);
  std::vector<unsigned char> packed;
  if (bz_blocks::compress_parallel(data, length, packed)) {
    for (size_t at = 0; at < packed.size(); at += window.size()) {
      const size_t n = std::min(window.size(), packed.size() - at);
      std::memcpy(window.data(), packed.data() + at, n);
      if (!emit(file, cipher, mac, window.data(), n)) return fail(result, -15);
    }
  } else {
    // One compressor for the whole input, started only here: a large input was compressed in pieces above.
    bz_compressor compressor;
    if (!compressor.start()) return fail(result, -84);
    bz_stream& stream = compressor.stream;
    size_t fed = 0;
    while (fed < length) {
      size_t piece = std::min(length - fed, window_size);
      stream.next_in = const_cast<char*>(reinterpret_cast<const char*>(data + fed));
      stream.avail_in = static_cast<unsigned>(piece);
      while (stream.avail_in > 0) {
        stream.next_out = reinterpret_cast<char*>(window.data());
        stream.avail_out = static_cast<unsigned>(window.size());
        if (BZ2_bzCompress(&stream, BZ_RUN) != BZ_RUN_OK) return fail(result, -83);
        if (!emit(file, cipher, mac, window.data(), window.size() - stream.avail_out)) return fail(result, -15);
      }
      fed += piece;
    }
    for (;;) {
      stream.next_out = reinterpret_cast<char*>(window.data());
      stream.avail_out = static_cast<unsigned>(window.size());
      int answer = BZ2_bzCompress(&stream, BZ_FINISH);
      if (answer != BZ_FINISH_OK && answer != BZ_STREAM_END) return fail(result, -82);
      if (!emit(file, cipher, mac, window.data(), window.size() - stream.avail_out)) return fail(result, -15);
      if (answer == BZ_STREAM_END) break;
    }
    compressor.active = false;
    if (BZ2_bzCompressEnd(&stream) != BZ_OK) return fail(result, -81);
  }

  std::array<unsigned char, qn_crypt_file::code_size> code{};
  if (!mac.finish(code)) return fail(result, -17);
  if (!file.write(code.data(), code.size()) || !file.commit()) return fail(result, -15);
}

// A large buffer is about to be filled from its start: asks for huge pages behind it, so that the first
// writes fault in a few large pages instead of thousands of small ones (a fault costs microseconds, and
// writing fresh memory was most of what reading a large file cost on top of decompressing it). Only a
// hint: the buffer works the same without.
void advise_huge_pages(void* data, size_t length) {
  constexpr size_t huge_page = 2u * 1024u * 1024u;
  if (length < 2 * huge_page) return;
  const auto start = (reinterpret_cast<std::uintptr_t>(data) + huge_page - 1) & ~(huge_page - 1);
  const auto end = (reinterpret_cast<std::uintptr_t>(data) + length) & ~(huge_page - 1);
  if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
}

// A bzip2 stream is a header ("BZh" and the block size digit), blocks that each start with a 48-bit
// magic number and decompress on their own, and an end mark with the combined code of all blocks; blocks
// are not aligned to bytes. Decompressing is most of what reading a large kernel file costs, so the
// blocks of a large stream are decompressed side by side. Whatever this cannot take apart cleanly (a
// magic number that is only data, damage, bytes behind the end) goes to the one decompressor that
// reads the stream whole, so results and failures stay those of reading it in one piece.
namespace bz_blocks {

constexpr std::uint64_t block_magic = 0x314159265359;
constexpr std::uint64_t end_magic = 0x177245385090;
constexpr std::uint64_t header_bits = 32;
constexpr std::uint64_t end_bits = 48 + 32;  // the end mark and the combined code
// Below this many compressed bytes a stream holds a block or two: not worth threads.
constexpr size_t min_parallel_length = 256 * 1024;
constexpr unsigned max_threads = 8;

// n bits (up to 56) from bit position at, the first bit of a byte being its highest; bits past the end
// count as 0.
std::uint64_t bits_at(const unsigned char* data, size_t length, std::uint64_t at, int n) {
  if (n <= 0) return 0;
  std::uint64_t word = 0;
  const std::uint64_t first = at / 8;
  for (std::uint64_t i = first; i < first + 8; ++i) word = word << 8 | (i < length ? data[i] : 0u);
  return (word << (at % 8)) >> (64 - n);
}

// Where the block magic number may start: a magic number starting s bits into byte q holds a fixed value in
// the whole byte q + 1. Per byte value, the bit s of the offsets s for which it is that value.
std::array<unsigned char, 256> magic_offsets() {
  std::array<unsigned char, 256> offsets{};
  for (unsigned s = 0; s < 8; ++s) offsets[(block_magic >> (32 + s)) & 0xFF] |= static_cast<unsigned char>(1u << s);
  return offsets;
}

// Starts of the block magic numbers from the header up to the end mark, in order; a magic number that is
// only data is among them.
std::vector<std::uint64_t> block_starts(const unsigned char* packed, size_t length, std::uint64_t end) {
  static const std::array<unsigned char, 256> offsets = magic_offsets();
  std::vector<std::uint64_t> starts;
  for (std::uint64_t next = 1; next < length && (next - 1) * 8 < end; ++next) {
    const unsigned fits = offsets[packed[next]];
    if (fits == 0) continue;
    for (unsigned s = 0; s < 8; ++s) {
      const std::uint64_t start = (next - 1) * 8 + s;
      if ((fits >> s & 1u) != 0 && start >= header_bits && start + 48 <= end &&
          bits_at(packed, length, start, 48) == block_magic)
        starts.push_back(start);
    }
  }
  return starts;
}

// Plain bytes given to one compressor at a time when a large input is compressed side by side. A block
// of level 5 takes 499,981 bytes after the first run-length step, which makes at most 5 bytes of every
// 4, so this many always fit in one block.
constexpr size_t block_plain_bytes = (5 * 100000 - 19) / 5 * 4;

// One piece of the input as the one block of a stream of its own (level 5, work factor 0, the crypter's
// memory functions); its bits from the block magic up to the end mark, and the block's code.
struct compressed_block {
  std::vector<unsigned char> stream;
  std::uint64_t end = 0;
  std::uint32_t code = 0;
};

bool compress_block(const unsigned char* data, size_t length, compressed_block& block) {
  bz_compressor compressor;
  if (!compressor.start()) return false;
  bz_stream& stream = compressor.stream;
  block.stream.resize(longest_stream(length));
  stream.next_in = const_cast<char*>(reinterpret_cast<const char*>(data));
  stream.avail_in = static_cast<unsigned>(length);
  stream.next_out = reinterpret_cast<char*>(block.stream.data());
  stream.avail_out = static_cast<unsigned>(block.stream.size());
  if (BZ2_bzCompress(&stream, BZ_FINISH) != BZ_STREAM_END) return false;
  const size_t size = block.stream.size() - stream.avail_out;
  block.stream.resize(size);
  // One block: the end mark carries that block's own code, followed by at most 7 zero bits.
  const std::uint64_t total_bits = std::uint64_t{size} * 8;
  if (size < 4 + 10 + 10 || bits_at(block.stream.data(), size, header_bits, 48) != block_magic) return false;
  block.code = static_cast<std::uint32_t>(bits_at(block.stream.data(), size, header_bits + 48, 32));
  for (std::uint64_t pad = 0; pad < 8 && block.end == 0; ++pad) {
    const std::uint64_t at = total_bits - pad - end_bits;
    if (bits_at(block.stream.data(), size, at, 48) == end_magic &&
        bits_at(block.stream.data(), size, at + 48, 32) == block.code)
      block.end = at;
  }
  return block.end != 0;
}

// Appends bits at any bit position, packing them from the highest bit down.
class bit_appender {
 public:
  explicit bit_appender(std::vector<unsigned char>& out) : m_out(out) {}
  // The low n bits of value (n at most 32).
  void put(std::uint64_t value, int n) {
    m_bits = m_bits << n | (value & ((std::uint64_t{1} << n) - 1));
    m_count += n;
    while (m_count >= 8) {
      m_count -= 8;
      m_out.push_back(static_cast<unsigned char>(m_bits >> m_count));
    }
  }
  // Bits first to end of data.
  void copy(const unsigned char* data, size_t length, std::uint64_t first, std::uint64_t end) {
    for (; first + 32 <= end; first += 32) put(bits_at(data, length, first, 32), 32);
    put(bits_at(data, length, first, static_cast<int>(end - first)), static_cast<int>(end - first));
  }
  // The end mark with the combined code of the blocks, then zero bits to the end of the byte.
  void put_end_mark(std::uint32_t combined) {
    put(end_magic >> 24, 24);
    put(end_magic & 0xFFFFFF, 24);
    put(combined, 32);
    if (m_count > 0) put(0, 8 - m_count);
  }

 private:
  std::vector<unsigned char>& m_out;
  std::uint64_t m_bits = 0;
  int m_count = 0;
};

// Compresses a large input on several threads into one bzip2 stream: pieces are compressed each into a
// block of its own, and the blocks are joined behind one header with the end mark of them all. Readers
// see one stream, as one compressor writes it, only with its blocks ending at other places. False (the
// caller compresses in one piece) for a small input or when a piece does not come out as one block.
bool compress_parallel(const unsigned char* data, size_t length, std::vector<unsigned char>& packed) {
  const unsigned threads = std::min(std::thread::hardware_concurrency(), max_threads);
  if (length < 2 * block_plain_bytes || threads < 2) return false;
  const size_t count = (length + block_plain_bytes - 1) / block_plain_bytes;
  std::vector<compressed_block> blocks(count);
  std::atomic<size_t> next{0};
  std::atomic<bool> failed{false};
  auto work = [&] {
    try {
      for (size_t j = next++; j < count && !failed; j = next++) {
        const size_t first = j * block_plain_bytes;
        if (!compress_block(data + first, std::min(block_plain_bytes, length - first), blocks[j])) failed = true;
      }
    } catch (const std::bad_alloc&) {
      failed = true;
    }
  };
  {
    std::vector<std::thread> helpers;
    try {
      for (unsigned t = 1; t < std::min<size_t>(threads, count); ++t) helpers.emplace_back(work);
    } catch (const std::system_error&) {
      // Fewer threads than hoped for: the ones there are share the pieces.
    }
    work();
    for (std::thread& helper : helpers) helper.join();
  }
  if (failed) return false;
  size_t bytes = 4 + end_bits / 8 + 1;
  for (const compressed_block& block : blocks) bytes += block.stream.size();
  packed.clear();
  packed.reserve(bytes);
  packed.assign(blocks.front().stream.begin(), blocks.front().stream.begin() + 4);  // "BZh5"
  bit_appender out(packed);
  std::uint32_t combined = 0;
  for (compressed_block& block : blocks) {
    out.copy(block.stream.data(), block.stream.size(), header_bits, block.end);
    combined = (combined << 1 | combined >> 31) ^ block.code;
    std::vector<unsigned char>().swap(block.stream);
  }
  out.put_end_mark(combined);
  return true;
}

// The stream of one block: the header, the block's bits moved to a byte boundary, and an end mark whose
// combined code is the block's own.
std::vector<unsigned char> single_block_stream(const unsigned char* packed, size_t length, std::uint64_t first,
                                               std::uint64_t end) {
  const std::uint64_t bit_count = end - first;
  std::vector<unsigned char> stream(packed, packed + 4);
  stream.reserve(4 + bit_count / 8 + 12);
  const size_t at = first / 8;
  const unsigned shift = first % 8;
  for (std::uint64_t i = 0; i < bit_count / 8; ++i) {
    const unsigned high = packed[at + i];
    const unsigned low = shift != 0 && at + i + 1 < length ? packed[at + i + 1] : 0u;
    stream.push_back(static_cast<unsigned char>(high << shift | low >> (8 - shift)));
  }
  bit_appender writer(stream);
  const int rest = static_cast<int>(bit_count % 8);
  writer.put(bits_at(packed, length, end - static_cast<std::uint64_t>(rest), rest), rest);
  writer.put_end_mark(bits_at(packed, length, first + 48, 32));
  return stream;
}

// Decompresses one single-block stream into out, from its start, grown as the block needs; filled is what
// came out. False unless it ends exactly where its bytes do. Every byte produced counts against the budget
// that all blocks share.
bool decompress_block(std::vector<unsigned char>& stream, bz_table_keeper& keeper, std::atomic<size_t>& budget,
                      std::vector<unsigned char>& out, size_t& filled) {
  if (stream.size() > UINT32_MAX) return false;
  bz_decompressor decompressor;
  if (!decompressor.start(&keeper)) return false;
  bz_stream& bz = decompressor.stream;
  bz.next_in = reinterpret_cast<char*>(stream.data());
  bz.avail_in = static_cast<unsigned>(stream.size());
  filled = 0;
  for (;;) {
    if (filled == out.size()) out.resize(std::max<size_t>(out.size() * 2, 1));
    bz.next_out = reinterpret_cast<char*>(out.data() + filled);
    bz.avail_out = static_cast<unsigned>(std::min<size_t>(out.size() - filled, window_size * 16));
    const unsigned room = bz.avail_out;
    const unsigned before = bz.avail_in;
    const int answer = BZ2_bzDecompress(&bz);
    if (answer != BZ_OK && answer != BZ_STREAM_END) return false;
    const size_t produced = room - bz.avail_out;
    filled += produced;
    size_t left = budget.load();
    do {
      if (produced > left) return false;  // the blocks together come out longer than stated
    } while (!budget.compare_exchange_weak(left, left - produced));
    if (answer == BZ_STREAM_END) break;
    if (produced == 0 && bz.avail_in == before) return false;
  }
  return bz.avail_in == 0;
}

// Decompresses the blocks of a large stream on several threads into out (empty on entry). False, with
// out empty, when the stream is small or does not come apart into blocks that each decompress whole,
// carry the combined code and together give exactly the stated length.
bool decompress_parallel(const unsigned char* packed, size_t length, size_t stated, std::vector<unsigned char>& out) {
  const unsigned threads = std::min(std::thread::hardware_concurrency(), max_threads);
  if (length < min_parallel_length || threads < 2) return false;
  if (std::memcmp(packed, "BZh", 3) != 0 || packed[3] < '1' || packed[3] > '9') return false;
  const size_t block_size = static_cast<size_t>(packed[3] - '0') * 100000;

  // The end mark: its combined code ends in the last byte.
  const std::uint64_t total_bits = std::uint64_t{length} * 8;
  std::uint64_t end = 0;
  for (std::uint64_t at = total_bits - end_bits - 7; at <= total_bits - end_bits; ++at) {
    if (bits_at(packed, length, at, 48) == end_magic) end = at;
  }
  if (end == 0) return false;

  const std::vector<std::uint64_t> starts = block_starts(packed, length, end);
  if (starts.size() < 2 || starts.front() != header_bits) return false;

  // Each block's code goes into the combined one as the writer did it.
  std::uint32_t combined = 0;
  for (std::uint64_t start : starts) {
    combined = (combined << 1 | combined >> 31) ^ static_cast<std::uint32_t>(bits_at(packed, length, start + 48, 32));
  }
  if (combined != bits_at(packed, length, end + 48, 32)) return false;

  std::vector<std::vector<unsigned char>> pieces(starts.size());
  std::atomic<size_t> next{0};
  std::atomic<bool> failed{false};
  std::atomic<size_t> budget{stated};
  // A block holds up to the header's block size before its run-lengths are expanded, but a stream may hold
  // blocks of a byte or two: each block comes out into a buffer of the thread's own, and a piece keeps no
  // more room than about what its block gave, so memory follows the stated length whatever the layout.
  const size_t first_room = std::max<size_t>(1, std::min(block_size, stated));
  auto work = [&] {
    try {
      bz_table_keeper keeper;
      std::vector<unsigned char> room;
      for (size_t j = next++; j < starts.size() && !failed; j = next++) {
        std::vector<unsigned char> stream =
            single_block_stream(packed, length, starts[j], j + 1 < starts.size() ? starts[j + 1] : end);
        if (room.size() < first_room) room.resize(first_room);
        size_t filled = 0;
        if (!decompress_block(stream, keeper, budget, room, filled)) {
          failed = true;
        } else if (filled >= room.size() / 2) {
          // At least half full: handed over as it is, without a copy (the usual case of full blocks).
          room.resize(filled);
          pieces[j] = std::move(room);
          room = std::vector<unsigned char>();
        } else {
          pieces[j].assign(room.begin(), room.begin() + static_cast<std::ptrdiff_t>(filled));
        }
      }
    } catch (const std::bad_alloc&) {
      failed = true;
    }
  };
  {
    std::vector<std::thread> helpers;
    try {
      for (unsigned t = 1; t < std::min<size_t>(threads, starts.size()); ++t) helpers.emplace_back(work);
    } catch (const std::system_error&) {
      // Fewer threads than hoped for: the ones there are share the blocks.
    }
    work();
    for (std::thread& helper : helpers) helper.join();
  }
  if (failed) return false;
  size_t produced = 0;
  for (const std::vector<unsigned char>& piece : pieces) produced += piece.size();
  if (produced != stated) return false;
  out.reserve(stated + 1);
  advise_huge_pages(out.data(), out.capacity());
  for (std::vector<unsigned char>& piece : pieces) {
    out.insert(out.end(), piece.begin(), piece.end());
    std::vector<unsigned char>().swap(piece);
  }
  return true;
}

}  // namespace bz_blocks

// Decompresses the whole stream in one piece into out (empty on entry), as it was written.
void decompress_serial(qn_result& result, const unsigned char* packed, size_t length, size_t stated,
                       std::vector<unsigned char>& out) {
  bz_decompressor decompressor;
  if (!decompressor.start()) return fail(result, -88);
  bz_stream& stream = decompressor.stream;

  // Straight into out, a window beyond what it holds at a time; never past the stated length and one
  // byte, so that the reserved room takes it all and one byte too many shows.
  out.reserve(std::min(stated, max_reserve) + 1);
  advise_huge_pages(out.data(), out.capacity());
  size_t filled = 0;
  auto decompress_step = [&](int& answer) {
    out.resize(filled + std::min(window_size, stated - filled + 1));
    const unsigned room = static_cast<unsigned>(out.size() - filled);
    stream.next_out = reinterpret_cast<char*>(out.data() + filled);
    stream.avail_out = room;
    answer = BZ2_bzDecompress(&stream);
    const size_t produced = room - stream.avail_out;
    filled += produced;
    out.resize(filled);
    return produced;
  };
  bool ended = false;
  size_t consumed = 0;
  while (consumed < length) {
    if (ended) return fail(result, -87);  // bytes behind the end of the stream
    size_t n = std::min(length - consumed, window_size);
    stream.next_in = const_cast<char*>(reinterpret_cast<const char*>(packed + consumed));
    stream.avail_in = static_cast<unsigned>(n);
    consumed += n;
    while (stream.avail_in > 0 && !ended) {
      unsigned before = stream.avail_in;
      int answer = BZ_OK;
      size_t produced = decompress_step(answer);
      if (answer != BZ_OK && answer != BZ_STREAM_END) {
        log_decompress_error(answer);
        return fail(result, -87);
      }
      if (filled > stated) return fail(result, -87);
      ended = answer == BZ_STREAM_END;
      if (!ended && produced == 0 && stream.avail_in == before) return fail(result, -87);
    }
    if (ended && stream.avail_in > 0) return fail(result, -87);
  }
  // Input used up: what the decompressor still holds comes out without further input.
  while (!ended) {
    stream.next_in = nullptr;
    stream.avail_in = 0;
    int answer = BZ_OK;
    size_t produced = decompress_step(answer);
    if ((answer != BZ_OK && answer != BZ_STREAM_END) || filled > stated) return fail(result, -86);
    ended = answer == BZ_STREAM_END;
    if (!ended && produced == 0) return fail(result, -86);  // the stream is cut short
  }
  decompressor.active = false;
  if (BZ2_bzDecompressEnd(&stream) != BZ_OK) return fail(result, -85);
  if (out.size() != stated) return fail(result, -86);
}

void decode_encrypted(qn_result& result, const unsigned char* data, size_t length, std::vector<unsigned char>& out) {
  const std::string password = current_password();
  if (password.size() < qn_crypt_file::min_password || password.size() > qn_crypt_file::max_password)
    return fail(result, -62);
  const int mode = key_mode(password.size());
  const size_t salt_length = salt_size(mode);
  const size_t overhead =
      qn_crypt_file::header_size + salt_length + qn_crypt_file::verifier_size + qn_crypt_file::code_size;
  if (length < overhead) return fail(result, -18);
  if (get_u32(data + 2 * id_field + 4) != 0) return fail(result, -65);
  const size_t stated = get_u32(data + 2 * id_field);
  // Refused before any key work: the stated length bounds every later allocation and the output.
  if (stated > qn_crypt_file::max_plain_length()) return fail(result, -87);
  // Nor does a stream longer than bzip2 makes of the stated length get copied, split into blocks or
  // decompressed: the memory it costs follows the stated length, not the size of the file.
  if (length - overhead > longest_stream(stated)) return fail(result, -87);

  const unsigned char* salt = data + qn_crypt_file::header_size;
  const unsigned char* verifier = salt + salt_length;
  const unsigned char* encrypted = verifier + qn_crypt_file::verifier_size;
  const size_t encrypted_length = length - overhead;
  const unsigned char* stored_code = data + length - qn_crypt_file::code_size;

  key_material keys;
  if (!keys.derive(password, salt, mode)) return fail(result, -18);
  if (CRYPTO_memcmp(verifier, keys.verifier.data(), qn_crypt_file::verifier_size) != 0) return fail(result, -62);

  // One pass over the encrypted bytes: each window is authenticated and decrypted while it is in the
  // cache. Nothing is decompressed before the whole of it is known to be authentic.
  hmac_sha256 mac;
  ctr_cipher cipher;
  if (!mac.init(keys) || !cipher.init(keys)) return fail(result, -18);
  std::vector<unsigned char> packed(encrypted_length);
  for (size_t at = 0; at < encrypted_length; at += window_size) {
    const size_t n = std::min(window_size, encrypted_length - at);
    std::memcpy(packed.data() + at, encrypted + at, n);
    if (!mac.update(encrypted + at, n) || !cipher.apply(packed.data() + at, n)) return fail(result, -18);
  }
  std::array<unsigned char, qn_crypt_file::code_size> code{};
  if (!mac.finish(code)) return fail(result, -18);
  if (CRYPTO_memcmp(code.data(), stored_code, code.size()) != 0) return fail(result, -63);

  if (bz_blocks::decompress_parallel(packed.data(), packed.size(), stated, out)) return;
  decompress_serial(result, packed.data(), packed.size(), stated, out);
}

// How many bytes of a file to read, given its first bytes: of an encrypted file one beyond the longest that its
// header allows under any password, so that the decoder refuses it as it would the whole file; of plain data
// all of it.
size_t encrypted_read_limit(const unsigned char* data, size_t length) {
  if (!qn_crypt_file::has_creator_id(data, length)) return SIZE_MAX;
  const size_t longest_overhead = qn_crypt_file::header_size + salt_size(key_mode(qn_crypt_file::max_password)) +
                                  qn_crypt_file::verifier_size + qn_crypt_file::code_size;
  return longest_overhead + longest_stream(get_u32(data + 2 * id_field)) + 1;
}

}  // namespace

bool qn_crypt_file::set_password(const std::string& password) {
  if (password.size() > max_password) return false;
  std::lock_guard<std::mutex> lock(password_mutex);
  std::string& setting = password_setting();
  OPENSSL_cleanse(setting.data(), setting.size());
  setting = password.empty() ? std::string(default_password) : password;
  return true;
}

void qn_crypt_file::reset_password() { set_password(std::string()); }

void qn_crypt_file::set_max_plain_length(size_t bytes) {
  plain_limit.store(bytes == 0 ? default_max_plain_length : bytes);
}

size_t qn_crypt_file::max_plain_length() { return plain_limit.load(); }

bool qn_crypt_file::has_creator_id(const void* data, size_t length) {
  return data != nullptr && length > id_field && std::memcmp(data, creator_id, sizeof creator_id) == 0;
}

void qn_crypt_file::encode_file(qn_result& result, const void* data, size_t length, const char16_t* path) {
  result.set_ok();
  if (path == nullptr || path[0] == 0) return fail(result, -8);
  try {
    encode(result, static_cast<const unsigned char*>(data), length, path_from_wide(path));
  } catch (const std::bad_alloc&) {
    fail(result, -4);
  }
  if (result.code == -13 || result.code == -15) result.set_message(path);
}

void qn_crypt_file::decode_data(qn_result& result, const void* data, size_t length, std::vector<unsigned char>& out,
                                size_t& out_length) {
  result.set_ok();
  out.clear();
  out_length = 0;
  const unsigned char* bytes = static_cast<const unsigned char*>(data);
  if (bytes == nullptr || length == 0 || bytes[0] == 0) return fail(result, -10);
  try {
    if (!has_creator_id(data, length)) {
      out.assign(bytes, bytes + length);
    } else {
      decode_encrypted(result, bytes, length, out);
    }
    if (result.code == 1) {
      out_length = out.size();
      out.push_back(0);
      return;
    }
  } catch (const std::bad_alloc&) {
    fail(result, -4);
  }
  std::vector<unsigned char>().swap(out);
}

void qn_crypt_file::read_file(qn_result& result, const char16_t* path, std::vector<unsigned char>& out,
                              size_t& out_length) {
  result.set_ok();
  out.clear();
  out_length = 0;
  if (path == nullptr || path[0] == 0) return fail(result, -8);
  std::vector<unsigned char> content;
  try {
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path_from_wide(path).c_str(), "rb"), std::fclose);
    if (!file) return fail(result, -12);
    std::array<unsigned char, window_size> chunk{};
    size_t read_limit = SIZE_MAX;
    bool sized = false;
    while (content.size() < read_limit) {
      const size_t n = std::fread(chunk.data(), 1, std::min(chunk.size(), read_limit - content.size()), file.get());
      if (n == 0) break;
      content.insert(content.end(), chunk.data(), chunk.data() + n);
      if (!sized && content.size() >= qn_crypt_file::header_size) {
        sized = true;
        read_limit = encrypted_read_limit(content.data(), content.size());
        // Room for the whole file at once (it is read to its end all the same, should it have grown).
        struct stat status;
        if (fstat(fileno(file.get()), &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0)
          content.reserve(std::min(static_cast<size_t>(status.st_size), read_limit));
      }
    }
    if (std::ferror(file.get())) return fail(result, -12);
  } catch (const std::bad_alloc&) {
    return fail(result, -4);
  }
  decode_data(result, content.data(), content.size(), out, out_length);
}

}  // namespace qnlab
