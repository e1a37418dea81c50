/*
 * Checks a text buffer of limited size, filled either by AddLine, which adds a CR LF, or by
 * ReplaceSelection, which puts the text in as it is. Both refuse a text that is too long or holds
 * a NUL by throwing EOutOfResources, and the buffer keeps its old text. Line and LineCount divide
 * the current text at CR LF, CR or LF, so their results must follow each change.
 */
#include "toolkit/core/shell/richeditbuffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/core/base/exception.h"

namespace {

constexpr std::size_t kCapacity = RichEditBuffer::Capacity;

std::vector<std::string> LinesOf(const RichEditBuffer& b) {
  std::vector<std::string> lines;
  for (int i = 0; i < b.LineCount(); ++i) lines.push_back(b.Line(i));
  return lines;
}

RichEditBuffer Pasted(const std::string& text) {
  RichEditBuffer b;
  b.ReplaceSelection(text);
  return b;
}

// Catches EOutOfResources alone, so an exception of an unrelated type fails the test. The buffer
// comes by reference so that the caller can check afterwards that it is unchanged.
void ExpectInsertionError(RichEditBuffer& b, const std::string& line) {
  try {
    b.AddLine(line);
    ADD_FAILURE() << "line of " << line.size() << " characters went in";
  } catch (const EOutOfResources& e) {
    EXPECT_STREQ(e.what(), "RichEdit line insertion error");
  }
}

TEST(RichEditBuffer, LinesAreAppendedEachWithCrLf) {
  RichEditBuffer b;
  b.AddLine("xyz");
  b.AddLine("");
  b.AddLine(" a");
  EXPECT_EQ(b.Text(), "xyz\r\n\r\n a\r\n");
  EXPECT_EQ(LinesOf(b), (std::vector<std::string>{"xyz", "", " a"}));
  EXPECT_EQ(b.SelStart(), b.Size()) << "the caret stands behind the last line";
  b.Clear();
  EXPECT_EQ(b.Text(), "");
  EXPECT_EQ(b.LineCount(), 0);
}

TEST(RichEditBuffer, CapacityIs64KCharactersWithCrLfCountingTwo) {
  // 16 lines of 4094 characters and their CR LFs fill the buffer exactly.
  RichEditBuffer b;
  // Each line takes 4094 + 2 = 4096 characters, and 16 * 4096 = 65536.
  for (int i = 0; i < 16; ++i) b.AddLine(std::string(4094, char('a' + i)));
  EXPECT_EQ(b.Size(), kCapacity);
  // Not even an empty line (its CR LF) fits any more.
  ExpectInsertionError(b, "");
  EXPECT_EQ(b.Size(), kCapacity);

  // One line of exactly capacity - 2 fits; one more character does not.
  RichEditBuffer one;
  one.AddLine(std::string(kCapacity - 2, 'x'));
  EXPECT_EQ(one.Size(), kCapacity);
  RichEditBuffer over;
  ExpectInsertionError(over, std::string(kCapacity - 1, 'x'));
  EXPECT_EQ(over.Size(), 0u);
}

TEST(RichEditBuffer, FailedAppendKeepsTheLinesBeforeAndTheCaret) {
  RichEditBuffer b;
  b.AddLine("first");
  // "first" and its CR LF take 7 characters, the CR LF of this line takes 2, and 4 stay free.
  b.AddLine(std::string(kCapacity - 7 - 2 - 4, 'm'));  // leaves room for 4 characters
  const std::string before = b.Text();
  ExpectInsertionError(b, "abc");  // 3 + CR LF = 5 > 4
  EXPECT_EQ(b.Text(), before);
  EXPECT_EQ(b.SelStart(), before.size());
  b.AddLine("ab");  // 2 + CR LF = 4 fits exactly
  EXPECT_EQ(b.Size(), kCapacity);
  EXPECT_EQ(b.Line(0), "first");
  EXPECT_EQ(b.LineCount(), 3);
}

TEST(RichEditBuffer, LineWithNulIsRefusedWhole) {
  RichEditBuffer b;
  b.AddLine("ok");
  // The length is passed because the constructor from a plain C string would stop at the NUL and
  // give just "a".
  ExpectInsertionError(b, std::string("a\0b", 3));
  ExpectInsertionError(b, std::string(1, '\0'));
  EXPECT_EQ(b.Text(), "ok\r\n");
}

struct DivisionCase {
  const char* name;
  std::string text;
  std::vector<std::string> lines;
};

TEST(RichEditBuffer, LineDivisionAndCount) {
  // A break ends a line rather than starting one, so what follows the last break makes a line only
  // if it is not empty. CR LF counts as one break: in "a\r\r\nb" the first CR stands alone and the
  // second pairs with the LF, giving "a", "", "b".
  const std::vector<DivisionCase> cases = {
      {"no text", "", {}},
      {"no break", "abc", {"abc"}},
      {"ending in CR LF", "abc\r\n", {"abc"}},
      {"one CR LF alone", "\r\n", {""}},
      {"two CR LFs at the end", "abc\r\n\r\n", {"abc", ""}},
      {"CR LF inside", "ab\r\ncd", {"ab", "cd"}},
      {"LF only", "ab\ncd\n", {"ab", "cd"}},
      {"LF alone", "\n", {""}},
      {"CR only", "ab\rcd\r", {"ab", "cd"}},
      {"LF CR is two breaks", "a\n\rb", {"a", "", "b"}},
      {"CR then CR LF", "a\r\r\nb", {"a", "", "b"}},
      {"mixed, empty lines kept", "\r\n\nx\r\r\n", {"", "", "x", ""}},
      {"other control bytes stay", "\t\x0b\x0c\x1a", {"\t\x0b\x0c\x1a"}},
      {"high bytes", "\x80\xff\r\n\xa0", {"\x80\xff", "\xa0"}},
  };
  for (const DivisionCase& c : cases) {
    EXPECT_EQ(LinesOf(Pasted(c.text)), c.lines) << c.name;
  }
}

TEST(RichEditBuffer, LineReadsBackAtMost4096Characters) {
  std::string longLine(5000, 'q');
  // Index 4095 is the last character Line may return and 4096 the first it cuts, so the two marks
  // would show a limit that is off by one.
  longLine[4095] = 'E';
  longLine[4096] = 'X';
  RichEditBuffer b = Pasted(longLine + "\r\nshort\n" + std::string(4096, 'w'));
  ASSERT_EQ(b.LineCount(), 3);
  EXPECT_EQ(b.Line(0).size(), 4096u);
  EXPECT_EQ(b.Line(0).back(), 'E');
  EXPECT_EQ(b.Line(1), "short");
  EXPECT_EQ(b.Line(2), std::string(4096, 'w'));
  EXPECT_EQ(b.Size(), 5000u + 2 + 6 + 4096) << "the text itself is not cut";
}

TEST(RichEditBuffer, PasteReplacesTheSelectionWithinTheCapacity) {
  RichEditBuffer b;
  EXPECT_TRUE(b.FitsInSelection(std::string(kCapacity, 'a')));
  EXPECT_FALSE(b.FitsInSelection(std::string(kCapacity + 1, 'a')));
  EXPECT_THROW(b.ReplaceSelection(std::string(kCapacity + 1, 'a')), EOutOfResources);
  EXPECT_EQ(b.Size(), 0u);

  b.ReplaceSelection(std::string(kCapacity, 'a'));
  EXPECT_EQ(b.Size(), kCapacity);
  EXPECT_FALSE(b.FitsInSelection("b"));
  // With the whole text selected, a text as large as the capacity replaces it.
  b.SelectAll();
  EXPECT_EQ(b.SelectedText().size(), kCapacity);
  // The selection counts as freed space: 65536 - 65536 + 65536 still fits, while with nothing
  // selected not even "b" did.
  EXPECT_TRUE(b.FitsInSelection(std::string(kCapacity, 'b')));
  b.ReplaceSelection("new\n");
  EXPECT_EQ(b.Text(), "new\n");
  EXPECT_EQ(b.LineCount(), 1);

  EXPECT_TRUE(b.HoldsNul(std::string("x\0", 2)));
  EXPECT_THROW(b.ReplaceSelection(std::string("x\0", 2)), EOutOfResources);
  EXPECT_EQ(b.Text(), "new\n");
}

TEST(RichEditBuffer, LinesFollowEveryChange) {
  RichEditBuffer b;
  b.AddLine("one");
  // The lines are read between the changes, so a division kept from an earlier read would show up
  // in the next check.
  EXPECT_EQ(b.LineCount(), 1);
  b.AddLine("two");
  EXPECT_EQ(b.Line(1), "two");
  b.Clear();
  EXPECT_EQ(b.LineCount(), 0);
  b.ReplaceSelection("p\nq");
  EXPECT_EQ(LinesOf(b), (std::vector<std::string>{"p", "q"}));
}

}  // namespace
