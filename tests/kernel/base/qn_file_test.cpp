/*
 * Tests qn_file as a writer, as a reader and as the loader of whole documents. Writing gathers
 * content in memory and close puts it on disk, so path and disk errors can surface as late as
 * close. Reading loads the content at open_read, which also sets the read mode, and the read calls
 * then move a position through it. read_file_data joins these steps for a document object and
 * takes the data from a path, from content handed out earlier or from a library item. Failures
 * come back as negative codes, success as 1.
 */
#include "kernel/base/qn_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "file_test_support.h"
#include "kernel/base/qn_crypt_file.h"
#include "kernel/base/qn_document_interface.h"
#include "kernel/base/qn_library_file.h"
#include "kernel/base/qn_xml_attribute_list.h"
#include "library_writer.h"
#include "log_test_support.h"
#include "message_capture.h"
#include "support/scoped_tmpdir.h"

using qn_test::file_bytes;
using qn_test::narrow;
using qn_test::recording_document;
using qn_test::test_folder;
using qn_test::wide;
using qn_test::write_bytes;
using qnlab::qn_file;
using qnlab::qn_result;

namespace {

// Copies by length and not up to a NUL, so zero bytes inside the content survive. The file must be
// open for reading.
std::string content(const qn_file& file) {
  return std::string(reinterpret_cast<const char*>(file.get_read_buffer()), file.get_read_length());
}

// Leads the binary documents that read_file_data is given in these tests; the number a
// recording_document picks up follows directly behind it.
const std::string binary_signature("\xD9\x27\xDA\x27\xEF\x27\x26\x29", 8);

TEST(qn_file, WritesXmlEncryptedAndReadsItBack) {
  const qn_test::scoped_tmpdir own;  // the file must not exist before close, also on a repeated run
  const std::filesystem::path path = own.path() / "doc.qn3";
  qn_file file;
  ASSERT_EQ(file.open_write(wide(path).c_str(), qn_file::mode_xml_write).code, 1);
  qnlab::qn_xml_attribute_list attributes;
  attributes.add("t", "lo");
  // The value becomes a "v" attribute behind the given ones: <count t="lo" v="5" />.
  EXPECT_EQ(file.write_element("count", &attributes, "5").code, 1);
  EXPECT_EQ(file.write_start_tag("li", qnlab::qn_xml_attribute_list()).code, 1);
  // An element with an empty name succeeds but writes nothing, and one with an empty value gets no
  // "v" attribute, so the content below has only <st /> between the li tags.
  EXPECT_EQ(file.write_element("", nullptr, "ignored").code, 1);
  EXPECT_EQ(file.write_element("st", nullptr, "").code, 1);
  EXPECT_EQ(file.write_end_tag("li").code, 1);
  EXPECT_FALSE(std::filesystem::exists(path));  // nothing touches the disk before close
  ASSERT_EQ(file.close().code, 1);
  EXPECT_FALSE(file.is_open());

  // The bytes on disk begin with a marker and not with the XML prolog; open_read undoes the
  // encryption, so content() sees plain XML.
  EXPECT_EQ(file_bytes(path).substr(0, 5), "qnLab");
  ASSERT_EQ(file.open_read(wide(path).c_str()).code, 1);
  EXPECT_EQ(file.mode, qn_file::mode_xml_read);
  EXPECT_EQ(narrow(file.path.value), path.string());
  EXPECT_EQ(content(file),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<count t=\"lo\" v=\"5\" />\n<li>\n<st />\n</li>\n");

  // Only the prolog: still an encrypted file.
  ASSERT_EQ(file.open_write(wide(path).c_str(), qn_file::mode_xml_write).code, 1);
  ASSERT_EQ(file.close().code, 1);
  // The prolog is there although no write call was made between open and close.
  ASSERT_EQ(file.open_read(wide(path).c_str()).code, 1);
  EXPECT_EQ(content(file), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
}

TEST(qn_file, WritesBinaryContentUnchanged) {
  const std::filesystem::path path = test_folder() / "doc.bin";
  qn_file file;
  ASSERT_EQ(file.open_write(wide(path).c_str(), qn_file::mode_bin_write).code, 1);
  // Closing without any write still creates the file, with zero bytes.
  ASSERT_EQ(file.close().code, 1);
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(std::filesystem::file_size(path), 0u);

  ASSERT_EQ(file.open_write(wide(path).c_str(), qn_file::mode_bin_write).code, 1);
  EXPECT_TRUE(file.write_bytes(binary_signature.data(), binary_signature.size()));
  EXPECT_TRUE(file.write_astring(qn_astring("ab")));
  EXPECT_TRUE(file.write_astring(qn_astring("")));
  EXPECT_TRUE(file.write_wstring(qn_wstring(u"\u00e4")));
  EXPECT_TRUE(file.write_u16(10205));
  EXPECT_TRUE(file.write_i32(-2));
  ASSERT_EQ(file.close().code, 1);
  // A string is stored as a four-byte little-endian count, its bytes and a NUL that is not
  // counted: "ab" gives 02 00 00 00 61 62 00. An empty string is just the four zero bytes, without
  // a NUL. Wide text goes out as UTF-8, so the count for U+00E4 is 2 bytes, not 1 character. 10205
  // is 0x27DD and is stored as DD 27. The explicit lengths keep the zero bytes in the literals.
  EXPECT_EQ(file_bytes(path), binary_signature + std::string("\x02\0\0\0ab\0", 7) + std::string(4, '\0') +
                                  std::string("\x02\0\0\0\xC3\xA4\0", 7) + "\xDD\x27" + "\xFE\xFF\xFF\xFF");

  ASSERT_EQ(file.open_read(wide(path).c_str()).code, 1);
  EXPECT_EQ(file.mode, qn_file::mode_bin_read);
  unsigned char signature[8];
  qn_astring a;
  qn_wstring w;
  uint16_t tag = 0;
  int32_t number = 0;
  // The format carries no type marks between values, so the reads must follow the order of the
  // writes.
  EXPECT_TRUE(file.read_bytes(signature, 8));
  EXPECT_TRUE(file.read_astring(a));
  EXPECT_STREQ(a.c_str(), "ab");
  EXPECT_TRUE(file.read_astring(a));
  EXPECT_TRUE(a.empty());
  EXPECT_TRUE(file.read_wstring(w));
  EXPECT_EQ(w.char_at(0), u'\u00e4');
  EXPECT_TRUE(file.read_u16(tag));
  EXPECT_EQ(tag, 10205);
  EXPECT_TRUE(file.read_i32(number));
  EXPECT_EQ(number, -2);
  // All bytes are used up, and read_byte tells the end by -1, which no byte value can be.
  EXPECT_EQ(file.read_byte(), -1);
}

TEST(qn_file, GrowingContentKeepsEveryByteInOrder) {
  // Pieces of many sizes around the buffer's growth steps: every byte written is in the file, in
  // order, whether a piece fits, fills the buffer exactly or makes it grow several times over.
  const std::filesystem::path path = test_folder() / "grown.bin";
  const size_t piece_sizes[] = {1, 7, 4095, 4096, 4097, 1, 65536, 3, 250000, 12};
  std::string expected;
  qn_file file;
  ASSERT_EQ(file.open_write(wide(path).c_str(), qn_file::mode_bin_write).code, 1);
  for (int round = 0; round < 3; ++round) {
    for (const size_t size : piece_sizes) {
      std::string piece(size, '\0');
      // Each value depends on the offset in the whole content, not in the piece: offset 1 gives
      // 131, offset 2 gives 262 % 251 = 11. The pattern repeats after 251 bytes, so a piece that
      // lands a few bytes off does not match.
      for (size_t i = 0; i < size; ++i) piece[i] = static_cast<char>((expected.size() + i) * 131 % 251);
      ASSERT_TRUE(file.write_bytes(piece.data(), piece.size()));
      expected += piece;
      // The content always has its NUL behind it.
      ASSERT_EQ(file.get_write_length(), expected.size());
      ASSERT_EQ(file.get_write_buffer()[expected.size()], 0);
    }
  }
  ASSERT_EQ(file.close().code, 1);
  // A plain comparison inside EXPECT_TRUE keeps a failure from printing both strings of nearly a
  // million bytes.
  EXPECT_TRUE(file_bytes(path) == expected);
}

TEST(qn_file, ReadsADocumentAgainFromTheContentItsReadHandedOut) {
  // The content a read hands out reads the same document again, with the file gone, in both forms.
  const std::filesystem::path xml_path = test_folder() / "again.xml";
  write_bytes(xml_path, "<?xml version=\"1.0\"?>\n<do>\n<st v=\"a\" />\n<li>\n<st />\n</li>\n</do>\n");
  const std::filesystem::path bin_path = test_folder() / "again.bin";
  write_bytes(bin_path, binary_signature + std::string("\x2A\0\0\0", 4));

  qn_result result;
  qn_file file;
  recording_document xml_document;
  file.read_file_data(result, wide(xml_path).c_str(), &xml_document);
  ASSERT_EQ(result.code, 1);
  // Taking the content also closes the file. It has to happen before the next read, which uses the
  // same qn_file.
  const std::vector<unsigned char> xml_content = file.take_read_content();
  EXPECT_FALSE(file.is_open());
  recording_document bin_document;
  file.read_file_data(result, wide(bin_path).c_str(), &bin_document);
  ASSERT_EQ(result.code, 1);
  const std::vector<unsigned char> bin_content = file.take_read_content();
  ASSERT_FALSE(xml_content.empty());
  EXPECT_EQ(xml_content.back(), 0) << "the content keeps its NUL";
  EXPECT_EQ(xml_content.size(), std::filesystem::file_size(xml_path) + 1);
  // With both files gone, the second round can succeed only from the vectors passed in, although
  // the paths are still given.
  std::filesystem::remove(xml_path);
  std::filesystem::remove(bin_path);

  recording_document xml_again;
  file.read_file_data(result, wide(xml_path).c_str(), &xml_again, &xml_content);
  EXPECT_EQ(result.code, 1);
  EXPECT_EQ(xml_again.elements, xml_document.elements);
  // Elements are recorded as depth and name, so the st inside li appears as "2:st".
  EXPECT_EQ(xml_again.elements, (std::vector<std::string>{"0:do", "1:st", "1:li", "2:st"}));
  recording_document bin_again;
  file.read_file_data(result, wide(bin_path).c_str(), &bin_again, &bin_content);
  EXPECT_EQ(result.code, 1);
  EXPECT_EQ(bin_again.number, 42);

  // Content that is not what a read hands out is refused, not read past its end.
  const std::vector<unsigned char> without_nul(xml_content.begin(), xml_content.end() - 1);
  // Both lack the closing NUL, the first because it has no bytes at all. They are refused with -10
  // before the document sees an element.
  const std::vector<unsigned char> refused[] = {{}, without_nul};
  for (const auto& content : refused) {
    recording_document none;
    file.read_file_data(result, wide(xml_path).c_str(), &none, &content);
    EXPECT_EQ(result.code, -10);
    EXPECT_TRUE(none.elements.empty());
  }
  // Nothing read, nothing handed out.
  EXPECT_TRUE(file.take_read_content().empty());
}

TEST(qn_file, ReadsAllOrNothing) {
  const std::filesystem::path path = test_folder() / "short.txt";
  qn_file file;
  // A stated string length beyond the data fails without moving the position.
  write_bytes(path, std::string("\xFF\xFF\xFF\x7F"
                                "abc",
                                7));
  ASSERT_EQ(file.open_read(wide(path).c_str()).code, 1);
  qn_astring text;
  // The first four bytes state a length of 0x7FFFFFFF, but only three bytes follow.
  EXPECT_FALSE(file.read_astring(text));
  EXPECT_EQ(file.get_read_position(), 0u);
  unsigned char bytes[8];
  EXPECT_TRUE(file.read_bytes(bytes, 4));
  // After four of the seven bytes, three are left. Asking for four fails and uses up nothing,
  // which is why the next call still gets all three.
  EXPECT_FALSE(file.read_bytes(bytes, 4));
  EXPECT_TRUE(file.read_bytes(bytes, 3));
  EXPECT_EQ(file.read_byte(), -1);
}

TEST(qn_file, ReportsOpenAndWriteFailures) {
  qn_file file;
  struct opening {
    const char* what;
    qn_result result;
    int32_t code;
    const char* message;
  };
  const std::string missing = (test_folder() / "missing.qn3").string();
  const std::u16string missing_wide = wide(missing);
  const std::u16string writable = wide(test_folder() / "w.qn3");
  // The opens run here, in the order of the rows, while the array is built; the loop only compares
  // the stored results. A null message marks a row whose text is not compared in the loop, because
  // it contains a path.
  const opening cases[] = {
      {"read null", file.open_read(nullptr), -2, ""},
      {"read empty", file.open_read(u""), -8, ""},
      {"read missing", file.open_read(missing_wide.c_str()), -12, nullptr},
      {"write null", file.open_write(nullptr, 2), -2, ""},
      {"write empty", file.open_write(u"", 4), -8, ""},
      {"write bad mode", file.open_write(writable.c_str(), 3), -10, nullptr},
  };
  for (const opening& o : cases) {
    EXPECT_EQ(o.result.code, o.code) << o.what;
    if (o.message != nullptr) {
      EXPECT_EQ(narrow(o.result.message), o.message) << o.what;
    }
  }
  EXPECT_EQ(narrow(cases[2].result.message), "file \"" + missing + "\"");
  EXPECT_EQ(narrow(cases[5].result.message), "(binary) file \"" + narrow(qn_wstring(writable.c_str())) + "\"");
  // None of the failed opens leaves the file open, which the write calls below rely on to get
  // their -14 or false.
  EXPECT_EQ(file.mode, qn_file::mode_closed);

  EXPECT_EQ(file.write_line("x", true).code, -14);
  EXPECT_EQ(file.write_text("x").code, -14);
  EXPECT_FALSE(file.write_bytes("x", 1));

  const std::filesystem::path unwritable = test_folder() / "no-folder" / "x.bin";
  // Opening for writing does not touch the disk, so the missing folder goes unnoticed until close,
  // which answers -13 with the bare path as message.
  ASSERT_EQ(file.open_write(wide(unwritable).c_str(), qn_file::mode_bin_write).code, 1);
  qn_result closed = file.close();
  EXPECT_EQ(closed.code, -13);
  EXPECT_EQ(narrow(closed.message), unwritable.string());
}

TEST(qn_file, AFailedSaveKeepsTheOldFile) {
  // A folder of its own: the test counts the files in it.
  const qn_test::scoped_tmpdir own;
  const std::filesystem::path folder = own.path();
  const std::filesystem::path target = folder / "doc.bin";
  write_bytes(target, "old content");
  qn_file file;
  ASSERT_EQ(file.open_write(wide(target).c_str(), qn_file::mode_bin_write).code, 1);
  const std::string big(100000, 'x');
  ASSERT_TRUE(file.write_bytes(big.data(), big.size()));

  // Writing past the file size limit raises SIGXFSZ, which ends the process by default. When it is
  // ignored, the write fails with an error instead, and close can report it.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit previous{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
  rlimit limited = previous;
  // Only the soft limit is lowered, because an unprivileged process could not raise the hard limit
  // again. 4096 bytes is far below the 100000 to be written, so the save breaks off partway.
  limited.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  qn_result result = file.close();
  // The limit holds for the whole process, so it is lifted before the checks, whose own output
  // could otherwise run into it.
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &previous), 0);

  EXPECT_EQ(result.code, -15);
  EXPECT_EQ(file_bytes(target), "old content");
  // The target must be the only entry, so a failed save may not leave a partly written file beside
  // it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
}

TEST(qn_file, ReadsDocumentsFromFilesAndLibraries) {
  qn_test::message_capture messages;
  const std::filesystem::path xml_path = test_folder() / "doc.xml";
  write_bytes(xml_path, "<?xml version=\"1.0\"?>\n<do>\n<st v=\"a\" />\n</do>\n");
  const std::filesystem::path bin_path = test_folder() / "doc.bin";
  write_bytes(bin_path, binary_signature + std::string("\x07\0\0\0", 4));

  qn_file file;
  recording_document xml_document;
  qn_result result;
  file.read_file_data(result, wide(xml_path).c_str(), &xml_document);
  EXPECT_EQ(result.code, 1);
  EXPECT_EQ(xml_document.elements, (std::vector<std::string>{"0:do", "1:st"}));

  recording_document bin_document;
  file.read_file_data(result, wide(bin_path).c_str(), &bin_document);
  EXPECT_EQ(result.code, 1);
  EXPECT_EQ(bin_document.number, 7);

  write_bytes(bin_path, binary_signature + "\x07");  // too short for the number
  file.read_file_data(result, wide(bin_path).c_str(), &bin_document);
  EXPECT_EQ(result.code, -20);
  file.read_file_data(result, wide(test_folder() / "missing").c_str(), &bin_document);
  EXPECT_EQ(result.code, -12);
  file.read_file_data(result, wide(bin_path).c_str(), nullptr);
  EXPECT_EQ(result.code, -2);

  // A document of a library reads its item; the path argument is not used.
  qn_test::library_spec spec;
  qn_test::library_item_spec folder;
  folder.name = u"Sub";
  qn_test::library_item_spec item;
  item.name = u"part.qn3";
  item.is_data = true;
  item.data = binary_signature + std::string("\x2A\0\0\0", 4);
  folder.children.push_back(item);
  // push_back stored a copy, so the same item can be changed and added again. For the same reason
  // the folder joins the root only after both children are in it.
  item.name = u"empty.qn3";
  item.data = std::string("\0\0\0", 3);
  folder.children.push_back(item);
  spec.root.children.push_back(folder);
  qn_test::library_writer writer;
  writer.library(spec);
  const std::filesystem::path library_path = test_folder() / "lib.qnl";
  writer.save(library_path.string());
  qnlab::qn_library_file library;
  ASSERT_TRUE(library.open(qn_wstring(library_path.c_str())));
  recording_document member;
  // The document keeps just a pointer, so the library has to stay open and alive during the reads.
  member.library = &library;
  // The item is stored as "part.qn3" in "Sub"; the lookup takes a slash between folder and item
  // and ignores case.
  member.item_name.assign(u"sub/PART.qn3");
  file.read_file_data(result, u"/nowhere/at/all.qn3", &member);
  EXPECT_EQ(result.code, 1);
  EXPECT_EQ(member.number, 42);
  // An item that is there but holds only three zero bytes gives the same -12 as a name that does
  // not exist. The empty path does no harm here, though open_read would answer it with -8.
  for (const char16_t* name : {u"sub/missing.qn3", u"sub/empty.qn3"}) {
    member.item_name.assign(name);
    file.read_file_data(result, u"", &member);
    EXPECT_EQ(result.code, -12);
  }
}

TEST(qn_file, ReportsFailedDocumentReadsToTheKernelLog) {
  const std::filesystem::path log = qn_test::log_path("files.log");
  // The temporary stream closes at the end of this statement, so the heading is on disk before the
  // log is used. It counts as the first of the two lines expected below.
  std::ofstream(log) << "Quantrel LogFile\n";
  qn_test::set_shared_record(-1, log.string());

  qn_file file;
  recording_document document;
  qn_result result;
  file.read_file_data(result, wide(test_folder() / "missing.qn3").c_str(), &document);
  EXPECT_EQ(result.code, -12);

  const std::vector<std::string> lines = qn_test::file_lines(log);
  ASSERT_EQ(lines.size(), 2u);
  // Drops everything up to the first "] ", so the checks do not depend on what the log puts in
  // front of the message.
  const std::string line = lines[1].substr(lines[1].find("] ") + 2);
  EXPECT_EQ(line.rfind("ERROR: failed to open file for reading (", 0), 0u) << line;
  EXPECT_NE(line.find("missing.qn3"), std::string::npos) << line;
  const std::string context = "(qn_file::do_read_file_data_direct).";
  // The size is compared first because the subtraction is unsigned: for a shorter line it would
  // wrap round and substr would throw.
  EXPECT_TRUE(line.size() > context.size() && line.substr(line.size() - context.size()) == context) << line;
}

}  // namespace
