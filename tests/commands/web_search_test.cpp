/*
 * Checks that text is percent-encoded into a search template and that the resulting address is
 * opened only when it counts as a link. The encoding cases call WebSearchUrl alone, with no app;
 * the rest run the commands against a fake app and look at the addresses its desktop recorded. The
 * clipboard cases fill the fake clipboard before they start the search, and one holds the answer
 * back and releases it by hand.
 */
#include "commands/web_search.h"

#include <gtest/gtest.h>

#include "support/fakes.h"

namespace zk {
namespace {

struct UrlCase {
  const char* templ;
  const char* text;
  const char* url;
};

// GoogleTest finds this overload through the namespace of UrlCase, so it has to stay there;
// without it a failing case would be printed as raw bytes.
void PrintTo(const UrlCase& c, std::ostream* os) {
  *os << '"' << c.text << "\" into " << c.templ;
}

class WebSearchUrlTest : public ::testing::TestWithParam<UrlCase> {};

TEST_P(WebSearchUrlTest, InsertsTheEncodedTextAtTheFirstPlaceholder) {
  EXPECT_EQ(WebSearchUrl(GetParam().templ, GetParam().text), GetParam().url);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WebSearchUrlTest,
    ::testing::Values(
        UrlCase{"https://s.example/?q=%s", "C# tips", "https://s.example/?q=C%23%20tips"},
        UrlCase{"https://s.example/?q=%s", "AT&T", "https://s.example/?q=AT%26T"},
        UrlCase{"https://s.example/?q=%s", "100%", "https://s.example/?q=100%25"},
        UrlCase{"https://s.example/?q=%s", "two words", "https://s.example/?q=two%20words"},
        UrlCase{"https://s.example/?q=%s", "a-b.c_d~e", "https://s.example/?q=a-b.c_d~e"},
        UrlCase{"https://s.example/?q=%s", "a+b/c?d=e^f",
                "https://s.example/?q=a%2Bb%2Fc%3Fd%3De%5Ef"},
        // UTF-8 bytes, upper-case hex.
        UrlCase{"https://s.example/?q=%s", "Grüße", "https://s.example/?q=Gr%C3%BC%C3%9Fe"},
        UrlCase{"https://s.example/?q=%s", "", "https://s.example/?q="},
        // Only the first placeholder takes the text.
        UrlCase{"https://s.example/%s/?q=%s", "x y", "https://s.example/x%20y/?q=%s"},
        // Case-sensitive: "%S" is no placeholder.
        UrlCase{"https://s.example/?q=%S&p=%s", "z", "https://s.example/?q=%S&p=z"},
        UrlCase{"https://s.example/", "ignored", "https://s.example/"},
        // The encoded text never creates a second placeholder.
        UrlCase{"https://s.example/?q=%s", "%s", "https://s.example/?q=%25s"}));

TEST(WebSearch, OpensOnlyAddressesThatAreLinks) {
  // The last template is refused for its own caret, not for the one in the text: the first case
  // searches the same "a^b" and opens, since the text's caret is encoded as %5E.
  struct Case {
    const char* templ;
    bool opened;
  } cases[] = {
      {"https://s.example/?q=%s", true},
      {"FTP://files.example/%s", true},
      {"", false},
      {"www.s.example/?q=%s", false},
      {" https://s.example/?q=%s", false},
      {"https://s.example/^/?q=%s", false},
  };
  for (const auto& c : cases) {
    test::FakeApp f;
    WebSearch(f.app, c.templ, "a^b");
    EXPECT_EQ(f.desktop.urls.size(), c.opened ? 1u : 0u) << c.templ;
  }
}

TEST(WebSearch, ClipboardSearchUsesTheClipboardsTextWhenItArrives) {
  test::FakeApp f;
  // With the answer held, the command returns before the text is there, so the test can see that
  // nothing opens until answerPending.
  f.clipboard.holdAnswers = true;
  f.clipboard.content = {"rain tomorrow", false};
  WebSearchClipboard(f.app, "https://s.example/?q=%s");
  EXPECT_TRUE(f.desktop.urls.empty());
  f.clipboard.answerPending();
  EXPECT_EQ(f.desktop.urls, std::vector<std::string>{"https://s.example/?q=rain%20tomorrow"});
}

TEST(WebSearch, ClipboardSearchNeverSendsASecret) {
  test::FakeApp f;
  // The second value marks the content as a secret; the test above passes false and gets its
  // address opened.
  f.clipboard.content = {"hunter2", true};
  WebSearchClipboard(f.app, "https://s.example/?q=%s");
  EXPECT_TRUE(f.desktop.urls.empty());
}

}  // namespace
}  // namespace zk
