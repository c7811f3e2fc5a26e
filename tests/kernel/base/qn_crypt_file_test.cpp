#include "kernel/base/qn_crypt_file.h"

#include <bzlib.h>
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <sys/resource.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <random>

#include "file_test_support.h"
#include "qn_test_paths.h"
#include "support/scoped_tmpdir.h"

using qn_test::file_bytes;
using qn_test::test_folder;
using qn_test::wide;
using qn_test::write_bytes;
using qnlab::qn_crypt_file;
using qnlab::qn_result;

namespace {

std::string random_bytes(size_t n, unsigned seed) {
  std::mt19937 generator(seed);
  std::string out(n, '\0');
  for (char& c : out) c = static_cast<char>(generator());
  return out;
}

// Encrypts data with the current password and gives the file's bytes.
std::string encrypt(const std::string& data) {
  const std::filesystem::path path = test_folder() / "encrypted.qn3";
  qn_result result;
  qn_crypt_file::encode_file(result, data.data(), data.size(), wide(path).c_str());
  EXPECT_EQ(result.code, 1);
  return file_bytes(path);
}

int32_t decode(const std::string& bytes, std::string* plain = nullptr) {
  qn_result result;
  std::vector<unsigned char> out{'x'};
  size_t out_length = 99;
  qn_crypt_file::decode_data(result, bytes.data(), bytes.size(), out, out_length);
  if (result.code == 1) {
    EXPECT_EQ(out.size(), out_length + 1);
    EXPECT_EQ(out.back(), 0);
    if (plain != nullptr) plain->assign(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(out_length));
  } else {
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(out_length, 0u);
  }
  return result.code;
}

class qn_crypt_file_test : public ::testing::Test {
 protected:
  void TearDown() override {
    qn_crypt_file::reset_password();
    qn_crypt_file::set_max_plain_length(0);
  }
};

TEST_F(qn_crypt_file_test, RoundTripsDataOfEverySize) {
  const std::string cases[] = {
      std::string(), std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"),
      random_bytes(100000, 1),    // incompressible, many windows
      std::string(3000000, 'a'),  // compresses to almost nothing
  };
  for (const std::string& data : cases) {
    const std::filesystem::path path = test_folder() / "round.qn3";
    qn_result result;
    qn_crypt_file::encode_file(result, data.data(), data.size(), wide(path).c_str());
    ASSERT_EQ(result.code, 1) << data.size();
    std::vector<unsigned char> out;
    size_t out_length = 0;
    qn_crypt_file::read_file(result, wide(path).c_str(), out, out_length);
    ASSERT_EQ(result.code, 1) << data.size();
    EXPECT_EQ(std::string(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(out_length)), data);
    EXPECT_EQ(out[out_length], 0);
  }
}

TEST_F(qn_crypt_file_test, WritesTheDocumentedHeader) {
  const std::string data = "hello kernel";
  const std::string bytes = encrypt(data);
  ASSERT_GT(bytes.size(), 48u);
  EXPECT_EQ(bytes.substr(0, 20), std::string("qnLab") + std::string(15, '\0'));
  EXPECT_EQ(bytes.substr(20, 20), std::string("2.8.19.9") + std::string(12, '\0'));
  EXPECT_EQ(bytes.substr(40, 8), std::string("\x0C\0\0\0\0\0\0\0", 8));
  // The built-in password is 36 bytes long: AES-192, a 12-byte salt.
  const std::string stream = bytes.substr(48 + 12 + 2, bytes.size() - 48 - 12 - 2 - 10);
  EXPECT_GE(stream.size(), 14u);  // at least an empty bzip2 stream
  // Two files of the same data differ by their salt.
  EXPECT_NE(encrypt(data).substr(48, 12), bytes.substr(48, 12));
}

TEST_F(qn_crypt_file_test, PassesPlainDataThroughUnchanged) {
  const std::string cases[] = {
      "<?xml version=\"1.0\"?><do />",
      std::string("qnLab") + std::string(15, '\0'),  // 20 bytes: never taken for encrypted
      "plain text",
  };
  for (const std::string& data : cases) {
    std::string plain;
    EXPECT_EQ(decode(data, &plain), 1);
    EXPECT_EQ(plain, data);
  }
  EXPECT_EQ(decode(std::string()), -10);
  EXPECT_EQ(decode(std::string("\0abc", 4)), -10);
  qn_result result;
  std::vector<unsigned char> out;
  size_t out_length = 0;
  qn_crypt_file::decode_data(result, nullptr, 5, out, out_length);
  EXPECT_EQ(result.code, -10);
}

TEST_F(qn_crypt_file_test, RejectsChangedOrCraftedFilesBeforeDecompressing) {
  const std::string good = encrypt(random_bytes(5000, 2));
  const size_t encrypted_at = 48 + 12 + 2;
  auto changed = [&](size_t at, char value) {
    std::string copy = good;
    copy[at] = value;
    return copy;
  };
  auto flipped = [&](size_t at) { return changed(at, static_cast<char>(good[at] ^ 0x01)); };
  auto stated = [&](uint32_t low, uint32_t high) {
    std::string copy = good;
    for (int i = 0; i < 4; ++i) {
      copy[40 + i] = static_cast<char>(low >> (8 * i));
      copy[44 + i] = static_cast<char>(high >> (8 * i));
    }
    return copy;
  };
  struct damage {
    const char* what;
    std::string bytes;
    int32_t code;
  };
  const damage cases[] = {
      {"first encrypted byte", flipped(encrypted_at), -63},
      {"middle encrypted byte", flipped(encrypted_at + 2000), -63},
      {"last byte of the code", flipped(good.size() - 1), -63},
      {"first byte of the code", flipped(good.size() - 10), -63},
      {"verifier", flipped(48 + 12), -62},
      {"salt", flipped(48), -62},
      {"stated length of 4 GiB", stated(0, 1), -65},
      {"stated length one short", stated(4999, 0), -87},
      {"stated length one long", stated(5001, 0), -86},
      {"stated length near 4 GiB", stated(0xFFFFFFFFu, 0), -87},
      {"stated length beyond the size limit", stated(qn_crypt_file::default_max_plain_length + 1, 0), -87},
      {"truncated to its header", good.substr(0, 48), -18},
      {"truncated inside", good.substr(0, good.size() - 100), -63},
      {"one byte missing", good.substr(0, good.size() - 1), -63},
      {"a byte added", good + "x", -63},
  };
  for (const damage& d : cases) EXPECT_EQ(decode(d.bytes), d.code) << d.what;
}

TEST_F(qn_crypt_file_test, RefusesADecompressionBombBeyondTheStatedLength) {
  // 20 MB of zeros compress to a few hundred bytes; the header, which the code does not cover,
  // claims 1000 bytes. The decoder must stop at the stated length instead of writing past it.
  std::string bomb = encrypt(std::string(20000000, '\0'));
  ASSERT_LT(bomb.size(), 2000u);
  bomb[40] = static_cast<char>(1000 & 0xFF);
  bomb[41] = static_cast<char>(1000 >> 8);
  bomb[42] = 0;
  bomb[43] = 0;
  EXPECT_EQ(decode(bomb), -87);
}

TEST_F(qn_crypt_file_test, NeedsTheSamePasswordThatWroteTheFile) {
  const std::string data = "secret configuration";
  const std::string bytes = encrypt(data);
  // Another password of the same length class (36 bytes).
  ASSERT_TRUE(qn_crypt_file::set_password("00000000-1111-2222-3333-444444444444"));
  int32_t code = decode(bytes);
  EXPECT_TRUE(code == -62 || code == -63) << code;
  qn_crypt_file::reset_password();
  std::string plain;
  EXPECT_EQ(decode(bytes, &plain), 1);
  EXPECT_EQ(plain, data);

  // A password of another length class uses another key size and salt length.
  for (const std::string& password :
       {std::string("eight888"), std::string("a-password-of-forty-bytes-length-12345678"), std::string(60, 'p')}) {
    ASSERT_TRUE(qn_crypt_file::set_password(password));
    const std::string other = encrypt(data);
    EXPECT_EQ(decode(other, &plain), 1) << password;
    EXPECT_EQ(plain, data);
  }

  ASSERT_TRUE(qn_crypt_file::set_password("short"));
  qn_result result;
  qn_crypt_file::encode_file(result, data.data(), data.size(), wide(test_folder() / "short.qn3").c_str());
  EXPECT_EQ(result.code, -62);
  EXPECT_FALSE(std::filesystem::exists(test_folder() / "short.qn3"));
  EXPECT_EQ(decode(bytes), -62);
  EXPECT_FALSE(qn_crypt_file::set_password(std::string(129, 'x')));
}

TEST_F(qn_crypt_file_test, ReportsPathAndFileFailures) {
  qn_result result;
  std::vector<unsigned char> out;
  size_t out_length = 0;
  qn_crypt_file::encode_file(result, "x", 1, u"");
  EXPECT_EQ(result.code, -8);
  qn_crypt_file::encode_file(result, "x", 1, nullptr);
  EXPECT_EQ(result.code, -8);
  qn_crypt_file::encode_file(result, "x", 1, wide(test_folder() / "missing" / "a.qn3").c_str());
  EXPECT_EQ(result.code, -13);
  qn_crypt_file::read_file(result, u"", out, out_length);
  EXPECT_EQ(result.code, -8);
  qn_crypt_file::read_file(result, wide(test_folder() / "missing.qn3").c_str(), out, out_length);
  EXPECT_EQ(result.code, -12);
  qn_crypt_file::read_file(result, wide(test_folder()).c_str(), out, out_length);
  EXPECT_EQ(result.code, -12);
}

TEST_F(qn_crypt_file_test, AFailedSaveKeepsTheOldFile) {
  // A folder of its own: the test counts the files in it.
  const qn_test::scoped_tmpdir own;
  const std::filesystem::path folder = own.path();
  const std::filesystem::path target = folder / "document.qn3";
  write_bytes(target, "old content");

  // A file-size limit makes the writes fail half-way, even for root.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit previous{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
  rlimit limited = previous;
  limited.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  const std::string data = random_bytes(200000, 3);
  qn_result result;
  qn_crypt_file::encode_file(result, data.data(), data.size(), wide(target).c_str());
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &previous), 0);

  EXPECT_EQ(result.code, -15);
  EXPECT_EQ(file_bytes(target), "old content");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);  // no temporary file left

  qn_crypt_file::encode_file(result, data.data(), data.size(), wide(target).c_str());
  EXPECT_EQ(result.code, 1);
  std::string plain;
  EXPECT_EQ(decode(file_bytes(target), &plain), 1);
  EXPECT_EQ(plain, data);
}

// Known answers: files built and read straight from the format with OpenSSL and libbz2 calls of the test's
// own, so that the reader and the writer are checked against the format and not only against each other.
namespace format {

constexpr int iterations = 1000;

size_t key_size(size_t password_length) { return password_length >= 48 ? 32 : password_length >= 32 ? 24 : 16; }

struct keys {
  std::string aes;
  std::string auth;
  std::string verifier;
};

keys derive(const std::string& password, const std::string& salt) {
  const size_t n = key_size(password.size());
  std::string out(2 * n + 2, '\0');
  EXPECT_EQ(
      PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                        reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()), iterations,
                        EVP_sha256(), static_cast<int>(out.size()), reinterpret_cast<unsigned char*>(out.data())),
      1);
  return {out.substr(0, n), out.substr(n, n), out.substr(2 * n, 2)};
}

// AES over the counter blocks 1, 2, 3, ...: the first 8 bytes count up little-endian, the last 8 stay 0.
std::string counter_mode(const std::string& aes_key, const std::string& data) {
  const EVP_CIPHER* cipher = aes_key.size() == 16   ? EVP_aes_128_ecb()
                             : aes_key.size() == 24 ? EVP_aes_192_ecb()
                                                    : EVP_aes_256_ecb();
  std::unique_ptr<EVP_CIPHER_CTX, void (*)(EVP_CIPHER_CTX*)> context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  EXPECT_EQ(EVP_EncryptInit_ex(context.get(), cipher, nullptr, reinterpret_cast<const unsigned char*>(aes_key.data()),
                               nullptr),
            1);
  EVP_CIPHER_CTX_set_padding(context.get(), 0);
  std::string out = data;
  for (size_t at = 0; at < out.size(); at += 16) {
    unsigned char block[16] = {};
    const uint64_t counter = at / 16 + 1;
    for (int i = 0; i < 8; ++i) block[i] = static_cast<unsigned char>(counter >> (8 * i));
    unsigned char stream[16];
    int produced = 0;
    EXPECT_EQ(EVP_EncryptUpdate(context.get(), stream, &produced, block, 16), 1);
    for (size_t i = 0; i < 16 && at + i < out.size(); ++i) out[at + i] = static_cast<char>(out[at + i] ^ stream[i]);
  }
  return out;
}

// The stored code: the first 10 bytes of HMAC-SHA-256 over the encrypted bytes.
std::string code(const std::string& auth_key, const std::string& encrypted) {
  unsigned char full[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  HMAC(EVP_sha256(), auth_key.data(), static_cast<int>(auth_key.size()),
       reinterpret_cast<const unsigned char*>(encrypted.data()), encrypted.size(), full, &length);
  return std::string(reinterpret_cast<const char*>(full), 10);
}

std::string compress(const std::string& plain, int level = 5) {
  std::string out(plain.size() + plain.size() / 100 + 600, '\0');
  unsigned int length = static_cast<unsigned int>(out.size());
  EXPECT_EQ(BZ2_bzBuffToBuffCompress(out.data(), &length, const_cast<char*>(plain.data()),
                                     static_cast<unsigned int>(plain.size()), level, 0, 0),
            BZ_OK);
  out.resize(length);
  return out;
}

std::string decompress(const std::string& packed, size_t plain_length) {
  std::string out(plain_length, '\0');
  unsigned int length = static_cast<unsigned int>(out.size());
  EXPECT_EQ(BZ2_bzBuffToBuffDecompress(out.data(), &length, const_cast<char*>(packed.data()),
                                       static_cast<unsigned int>(packed.size()), 0, 0),
            BZ_OK);
  out.resize(length);
  return out;
}

std::string field(const char* text) {
  std::string out(text);
  out.resize(20, '\0');
  return out;
}

std::string le32(uint32_t value) {
  std::string out;
  for (int i = 0; i < 4; ++i) out += static_cast<char>(value >> (8 * i));
  return out;
}

// A file around any bzip2 bytes, with any stated length; its code is right for the bytes.
std::string build_packed(const std::string& password, const std::string& salt, const std::string& packed,
                         size_t stated) {
  const keys k = derive(password, salt);
  const std::string encrypted = counter_mode(k.aes, packed);
  return field("qnLab") + field("2.8.19.9") + le32(static_cast<uint32_t>(stated)) + le32(0) + salt + k.verifier +
         encrypted + code(k.auth, encrypted);
}

std::string build(const std::string& password, const std::string& salt, const std::string& plain) {
  return build_packed(password, salt, compress(plain), plain.size());
}

// Streams laid out as another writer may lay them out: each piece compressed alone at the level, its one block
// cut out of that stream, and the blocks joined bit by bit behind one header and one end mark.
namespace bits {

std::vector<bool> of(const std::string& bytes) {
  std::vector<bool> out;
  for (unsigned char c : bytes)
    for (int i = 7; i >= 0; --i) out.push_back(((c >> i) & 1) != 0);
  return out;
}

uint64_t value(const std::vector<bool>& from, size_t at, int n) {
  uint64_t out = 0;
  for (int i = 0; i < n; ++i) out = out << 1 | (from[at + static_cast<size_t>(i)] ? 1u : 0u);
  return out;
}

void put(std::vector<bool>& to, uint64_t v, int n) {
  for (int i = n - 1; i >= 0; --i) to.push_back(((v >> i) & 1) != 0);
}

}  // namespace bits

std::string joined_blocks(const std::vector<std::string>& pieces, int level) {
  constexpr uint64_t end_magic = 0x177245385090;
  std::vector<bool> out = bits::of("BZh" + std::string(1, static_cast<char>('0' + level)));
  uint32_t combined = 0;
  std::map<std::string, std::vector<bool>> streams;  // a piece met before is not compressed again
  for (const std::string& piece : pieces) {
    auto [known, fresh] = streams.try_emplace(piece);
    if (fresh) known->second = bits::of(compress(piece, level));
    const std::vector<bool>& stream = known->second;
    const uint64_t code = bits::value(stream, 32 + 48, 32);
    size_t end = 0;
    for (size_t pad = 0; pad < 8 && end == 0; ++pad) {
      const size_t at = stream.size() - pad - 80;
      if (bits::value(stream, at, 48) == end_magic && bits::value(stream, at + 48, 32) == code) end = at;
    }
    EXPECT_NE(end, 0u);
    out.insert(out.end(), stream.begin() + 32, stream.begin() + static_cast<std::ptrdiff_t>(end));
    combined = (combined << 1 | combined >> 31) ^ static_cast<uint32_t>(code);
  }
  bits::put(out, end_magic, 48);
  bits::put(out, combined, 32);
  while (out.size() % 8 != 0) out.push_back(false);
  std::string bytes(out.size() / 8, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(bits::value(out, 8 * i, 8));
  return bytes;
}

}  // namespace format

// Passwords of the three key sizes, the default one (36 bytes, AES-192) among them; data long enough
// that the counter carries into its second byte.
const char* const known_answer_passwords[] = {"password-of-16-b", "",
                                              "a password of forty-eight bytes, so AES-256 here"};

std::string password_text(const char* setting) {
  return setting[0] != 0 ? std::string(setting) : std::string("7cB3e9A1-52d4-4F8e-a06B-D91c3E7f25aB");
}

TEST_F(qn_crypt_file_test, DecodesFilesBuiltStraightFromTheFormat) {
  const std::string plain = random_bytes(20000, 7) + std::string(5000, 'z');
  for (const char* setting : known_answer_passwords) {
    const std::string password = password_text(setting);
    ASSERT_TRUE(qn_crypt_file::set_password(setting));
    const std::string salt = random_bytes(4 * (format::key_size(password.size()) / 8 - 1) + 4, 3);
    std::string decoded;
    EXPECT_EQ(decode(format::build(password, salt, plain), &decoded), 1) << password;
    EXPECT_EQ(decoded, plain) << password;
  }
}

TEST_F(qn_crypt_file_test, WritesFilesThatTheFormatReads) {
  const std::string plain = random_bytes(20000, 8) + std::string(5000, 'y');
  for (const char* setting : known_answer_passwords) {
    const std::string password = password_text(setting);
    ASSERT_TRUE(qn_crypt_file::set_password(setting));
    const std::string file = encrypt(plain);
    const size_t salt_size = 4 * (format::key_size(password.size()) / 8 - 1) + 4;
    ASSERT_GT(file.size(), 48 + salt_size + 2 + 10);
    EXPECT_EQ(file.substr(0, 48),
              format::field("qnLab") + format::field("2.8.19.9") + format::le32(25000) + format::le32(0));
    const format::keys k = format::derive(password, file.substr(48, salt_size));
    EXPECT_EQ(file.substr(48 + salt_size, 2), k.verifier) << password;
    const std::string encrypted = file.substr(48 + salt_size + 2, file.size() - (48 + salt_size + 2 + 10));
    EXPECT_EQ(file.substr(file.size() - 10), format::code(k.auth, encrypted)) << password;
    EXPECT_EQ(format::decompress(format::counter_mode(k.aes, encrypted), plain.size()), plain) << password;
  }
}

// A large input is compressed in pieces side by side and written as one bzip2 stream that a plain reader
// takes whole: runs of one byte across the places where the pieces meet, repetitive text (slow to sort)
// and bytes that do not compress (large enough to be read back side by side as well).
TEST_F(qn_crypt_file_test, LargeDataIsWrittenAsOneStream) {
  std::string text;
  for (int i = 0; text.size() < 600000; ++i) text += "<te v=\"v" + std::to_string(i) + "?\" />\n";
  const std::string plain = random_bytes(399980, 21) + std::string(9, 'r') + random_bytes(399995, 22) +
                            std::string(3, 's') + text + random_bytes(700000, 23);
  const std::string password = password_text("");
  const std::string file = encrypt(plain);
  const size_t salt_size = 4 * (format::key_size(password.size()) / 8 - 1) + 4;
  const format::keys k = format::derive(password, file.substr(48, salt_size));
  const std::string encrypted = file.substr(48 + salt_size + 2, file.size() - (48 + salt_size + 2 + 10));
  const std::string packed = format::counter_mode(k.aes, encrypted);
  EXPECT_EQ(packed.substr(0, 4), "BZh5");
  EXPECT_TRUE(format::decompress(packed, plain.size() + 1) == plain);
  std::string decoded;
  EXPECT_EQ(decode(file, &decoded), 1);
  EXPECT_TRUE(decoded == plain);
}

// A large stream is decompressed block by block, side by side; what comes out, and every failure of a stream
// that is authentic but not sound, is what decompressing the stream in one piece gives.
TEST_F(qn_crypt_file_test, LargeStreamsReadAsInOnePiece) {
  const std::string password = password_text("");
  const std::string salt = random_bytes(12, 5);
  const std::string plain = random_bytes(700000, 11) + std::string(300000, 'q') + random_bytes(500000, 12);
  const std::string small_blocks = format::compress(plain, 1);
  const std::string large_blocks = format::compress(plain, 5);
  ASSERT_GT(small_blocks.size(), 1000000u);
  std::string damaged = small_blocks;
  damaged[small_blocks.size() / 2] = static_cast<char>(damaged[small_blocks.size() / 2] ^ 0x10);
  std::string combined_code_changed = small_blocks;
  combined_code_changed[small_blocks.size() - 2] =
      static_cast<char>(combined_code_changed[small_blocks.size() - 2] ^ 1);
  struct stream_case {
    const char* what;
    std::string packed;
    size_t stated;
    int32_t code;
  };
  const stream_case cases[] = {
      {"blocks of 100 kB", small_blocks, plain.size(), 1},
      {"blocks of 500 kB", large_blocks, plain.size(), 1},
      {"a byte inside a block changed", damaged, plain.size(), -87},
      {"the combined code changed", combined_code_changed, plain.size(), -87},
      {"a second stream behind the end", small_blocks + format::compress("behind"), plain.size(), -87},
      {"the end cut off", small_blocks.substr(0, small_blocks.size() - 40), plain.size(), -86},
      {"stated length one short", small_blocks, plain.size() - 1, -87},
      {"stated length one long", small_blocks, plain.size() + 1, -86},
  };
  for (const stream_case& c : cases) {
    std::string decoded;
    EXPECT_EQ(decode(format::build_packed(password, salt, c.packed, c.stated), &decoded), c.code) << c.what;
    if (c.code == 1) {
      EXPECT_TRUE(decoded == plain) << c.what;
    }
  }
  std::string decoded;
  EXPECT_EQ(decode(encrypt(plain), &decoded), 1);
  EXPECT_TRUE(decoded == plain);
}

// Kilobytes resident at most since the last reset, and now; the reset puts the peak back to what is resident.
long resident_kilobytes(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::strlen(field));
  return -1;
}

bool reset_peak_resident() { return static_cast<bool>(std::ofstream("/proc/self/clear_refs") << "5"); }

// A stream of a large block and many blocks of one byte each, all authentic: it reads as in one piece, in
// memory that follows its plain length and not its number of blocks times the block size in its header. The
// large block ends in a run of zeros, which keeps the stream within what bzip2 makes of that much plain data.
TEST_F(qn_crypt_file_test, StreamsOfTinyBlocksReadInMemoryOfTheirLength) {
  const std::string password = password_text("");
  const std::string salt = random_bytes(12, 6);
  const std::string head = random_bytes(400000, 31) + std::string(100000, '\0');
  std::string text;
  for (int i = 0; text.size() < 1000; ++i) text += "<va v=\"" + std::to_string(i) + "\" />\n";
  text.resize(1000);
  std::vector<std::string> pieces{head};
  for (char c : text) pieces.emplace_back(1, c);
  const std::string plain = head + text;
  const std::string packed = format::joined_blocks(pieces, 9);
  ASSERT_TRUE(format::decompress(packed, plain.size() + 1) == plain) << "a plain reader takes it whole";

  struct stream_case {
    const char* what;
    size_t stated;
    int32_t code;
  };
  const stream_case cases[] = {
      {"stated length right", plain.size(), 1},
      {"stated length one short", plain.size() - 1, -87},
      {"stated length one long", plain.size() + 1, -86},
  };
  for (const stream_case& c : cases) {
    const std::string file = format::build_packed(password, salt, packed, c.stated);
    const bool measured = reset_peak_resident();
    const long before = resident_kilobytes("VmRSS:");
    const auto start = std::chrono::steady_clock::now();
    std::string decoded;
    EXPECT_EQ(decode(file, &decoded), c.code) << c.what;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (c.code == 1) {
      EXPECT_TRUE(decoded == plain) << c.what;
    }
    // A thousand blocks each given the 900 kB of the header's block size would take 900 MB; a thousand
    // decompressors each allocating tables of their own take many seconds under the sanitizers.
    if (measured) {
      EXPECT_LT(resident_kilobytes("VmHWM:") - before, 64 * 1024) << c.what << ": kilobytes taken";
    }
    EXPECT_LT(seconds, 5.0) << c.what;
  }
}

// An authentic stream far longer than bzip2 ever makes of its stated length (block magic numbers, each a
// block start, under a valid end mark) is refused as soon as its header is read: neither copied nor split into
// blocks, and from a file not read beyond that bound, so that memory follows the stated length and not the size.
TEST_F(qn_crypt_file_test, StreamsLongerThanBzip2MakesAreRefusedBeforeTheyCostMemory) {
  const std::string magic("\x31\x41\x59\x26\x53\x59\0\0\0\0", 10);
  std::string packed = "BZh9";
  while (packed.size() < 8 * 1024 * 1024) packed += magic;
  packed += std::string("\x17\x72\x45\x38\x50\x90\0\0\0\0", 10);
  const std::string file = format::build_packed(password_text(""), random_bytes(12, 9), packed, 1000);
  const std::filesystem::path path = test_folder() / "flood.qn3";
  write_bytes(path, file);
  packed.clear();
  packed.shrink_to_fit();

  struct way {
    const char* what;
    std::function<int32_t()> read;
  };
  const way ways[] = {
      {"decoded from memory", [&] { return decode(file); }},
      {"read from its file",
       [&] {
         qn_result result;
         std::vector<unsigned char> out;
         size_t out_length = 0;
         qn_crypt_file::read_file(result, wide(path).c_str(), out, out_length);
         return result.code;
       }},
  };
  for (const way& w : ways) {
    const bool measured = reset_peak_resident();
    const long before = resident_kilobytes("VmRSS:");
    EXPECT_EQ(w.read(), -87) << w.what;
    if (measured) {
      EXPECT_LT(resident_kilobytes("VmHWM:") - before, static_cast<long>(file.size() / 4 / 1024))
          << w.what << ": kilobytes taken";
    }
  }
}

// Made once by tests/data/kernel_files/make_known_answer.py with Python's own PBKDF2, HMAC, bzip2 and AES.
TEST_F(qn_crypt_file_test, ReadsAFileMadeByAnIndependentWriter) {
  const std::filesystem::path folder = std::filesystem::path(QN_TEST_DATA_DIR) / "kernel_files";
  qn_result result;
  std::vector<unsigned char> out;
  size_t out_length = 0;
  qn_crypt_file::read_file(result, wide(folder / "known_answer.qn3").c_str(), out, out_length);
  ASSERT_EQ(result.code, 1);
  EXPECT_EQ(std::string(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(out_length)),
            file_bytes(folder / "known_answer.txt"));
}

}  // namespace
