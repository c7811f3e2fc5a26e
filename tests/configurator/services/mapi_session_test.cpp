#include "configurator/services/mapi_session.h"

#include <sys/wait.h>
#include <unistd.h>

#include "support/child_end.h"
#include "test_folder.h"

namespace {

namespace fs = std::filesystem;

TEST(MapiMessage, SplitsRecipientsAndAttachments) {
  CMapiMessage message;
  message.AddRecipients(L" Max Muster <max@example.com> ; anna@example.com,", CMapiMessage::TO);
  message.AddRecipients(L" ;, ;", CMapiMessage::CC);
  message.AddRecipients(L"Nobody <>", CMapiMessage::BCC);
  ASSERT_EQ(message.m_to.size(), 2u);
  EXPECT_EQ(message.m_to[0].m_name, L"Max Muster");
  EXPECT_EQ(message.m_to[0].m_address, L"max@example.com");
  EXPECT_EQ(message.m_to[1].m_name, L"anna@example.com");
  EXPECT_TRUE(message.m_cc.empty());
  EXPECT_TRUE(message.m_bcc.empty());

  message.AddAttachments(L" /a/order.xml ;; /b/c d.pdf ,");
  EXPECT_EQ(message.m_attachmentPaths, (std::vector<std::wstring>{L"/a/order.xml", L"/b/c d.pdf"}));
}

class MapiSessionTest : public testing::Test {
 protected:
  TestFolder folder_;
};

TEST_F(MapiSessionTest, HandsTheMessageToXdgEmailAsSeparateArguments) {
  folder_.FakeProgram("xdg-email");
  CMapiSession session;
  ASSERT_TRUE(session.MapiInstalled());
  ASSERT_TRUE(session.Logon(false));
  CMapiMessage message;
  message.AddRecipients(L"a@example.com; B <b@example.com>", CMapiMessage::TO);
  message.AddRecipients(L"c@example.com", CMapiMessage::CC);
  message.m_subject = L"Order; $(id)";
  message.m_body = L"10 \u00D7 M12";
  message.AddAttachments(L"/tmp/order.xml");
  ASSERT_TRUE(session.Send(message, false, true, nullptr, false));
  EXPECT_EQ(folder_.Arguments("xdg-email"),
            "--utf8|--subject|Order; $(id)|--body|10 \xC3\x97 M12|--attach|/tmp/order.xml|--cc|c@example.com|"
            "a@example.com|b@example.com|");
}

TEST_F(MapiSessionTest, RefusesAddressesThatLookLikeOptionsAndReportsFailures) {
  folder_.FakeProgram("xdg-email", 4);
  CMapiSession session;
  CMapiMessage message;
  message.AddRecipients(L"--attach=/etc/passwd", CMapiMessage::TO);
  EXPECT_FALSE(session.Send(message, false, true, nullptr, false));
  EXPECT_EQ(folder_.Arguments("xdg-email"), "");

  CMapiMessage plain;
  plain.AddRecipients(L"a@example.com", CMapiMessage::TO);
  EXPECT_FALSE(session.Send(plain, false, true, nullptr, false));
  EXPECT_EQ(session.GetLastError(), 4);
}

TEST_F(MapiSessionTest, HtmlBodyGoesAsAttachmentRemovedWhenTheProgramEnds) {
  folder_.FakeProgram("xdg-email");
  setenv("TMPDIR", folder_.path().c_str(), 1);
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    CMapiSession session;
    CMapiMessage message;
    message.AddRecipients(L"a@example.com", CMapiMessage::TO);
    message.m_body = L"<p>Order</p>";
    const bool sent = session.Send(message, false, true, nullptr, true);
    // Still there for the mail program after the hand-over.
    const std::string args = folder_.Arguments("xdg-email");
    const auto start = args.find("--attach|") + 9;
    const std::string file = args.substr(start, args.find('|', start) - start);
    std::exit(sent && TestFolder::Read(file) == "<p>Order</p>" && args.find("--body") == std::string::npos ? 0 : 1);
  }
  int status = 0;
  ASSERT_TRUE(qn_test::ended_within(child, std::chrono::minutes(1), status)) << "the child did not end within a minute";
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  const std::string args = folder_.Arguments("xdg-email");
  const auto start = args.find("--attach|") + 9;
  const fs::path file = args.substr(start, args.find('|', start) - start);
  EXPECT_EQ(file.filename(), "default.htm");
  EXPECT_FALSE(fs::exists(file));
  EXPECT_FALSE(fs::exists(file.parent_path()));
}

// A body that the mail program did not take is not kept until the program ends.
TEST_F(MapiSessionTest, HtmlBodyOfAFailedHandOverIsRemovedAtOnce) {
  folder_.FakeProgram("xdg-email", 3);
  CMapiSession session;
  CMapiMessage message;
  message.AddRecipients(L"a@example.com", CMapiMessage::TO);
  message.m_body = L"<p>Order</p>";
  EXPECT_FALSE(session.Send(message, false, true, nullptr, true));
  EXPECT_EQ(session.GetLastError(), 3);
  const std::string args = folder_.Arguments("xdg-email");
  ASSERT_NE(args.find("--attach|"), std::string::npos) << args;
  const auto start = args.find("--attach|") + 9;
  const fs::path file = args.substr(start, args.find('|', start) - start);
  EXPECT_EQ(file.filename(), "default.htm");
  EXPECT_FALSE(fs::exists(file.parent_path()));
}

}  // namespace
