// The title rule and the "." rule of the error display.
#include "toolkit/core/shell/apptext.h"

#include <gtest/gtest.h>

#include <string>

struct TitleCase {
  std::string path;
  std::string title;
};

class ApplicationTitleTest : public ::testing::TestWithParam<TitleCase> {};

TEST_P(ApplicationTitleTest, NameAfterLastSlashCutAtFirstDotRestLowerCase) {
  EXPECT_EQ(ApplicationTitle(GetParam().path), GetParam().title) << GetParam().path;
}

INSTANTIATE_TEST_SUITE_P(
    Paths, ApplicationTitleTest,
    ::testing::Values(TitleCase{"GridCut.exe", "Gridcut"},         //
                      TitleCase{"Text.Cut.exe", "Text"},           //
                      TitleCase{"/usr/bin/strandel", "strandel"},  //
                      // Dots in folder names do not cut the name.
                      TitleCase{"/home/a.b/v1.2/GridCut.exe", "Gridcut"},
                      TitleCase{"/opt/my.tools/Strandel", "Strandel"},
                      // The first character keeps its case, the rest are lowered.
                      TitleCase{"/bin/sTRANDEL", "strandel"}, TitleCase{"/bin/ABC", "Abc"},
                      // A name that starts with a dot is cut to nothing.
                      TitleCase{"/bin/.hidden", ""}, TitleCase{"", ""}));

struct MessageCase {
  std::string message;
  std::string shown;
};

class ErrorDisplayTextTest : public ::testing::TestWithParam<MessageCase> {};

TEST_P(ErrorDisplayTextTest, DotAddedWhenLastCharacterSortsAfterDot) {
  EXPECT_EQ(ErrorDisplayText(GetParam().message), GetParam().shown)
      << "message \"" << GetParam().message << "\"";
}

INSTANTIATE_TEST_SUITE_P(Messages, ErrorDisplayTextTest,
                         ::testing::Values(
                             // A letter, a digit, ":" or "?" at the end gets the ".".
                             MessageCase{"RichEdit line insertion error",
                                         "RichEdit line insertion error."},
                             MessageCase{"Error 42", "Error 42."},  //
                             MessageCase{"Cause:", "Cause:."},      //
                             MessageCase{"Why?", "Why?."},          //
                             MessageCase{"x", "x."},
                             // ".", "!", ")" or a blank at the end: unchanged.
                             MessageCase{"Out of memory.", "Out of memory."},  //
                             MessageCase{"Stop!", "Stop!"},                    //
                             MessageCase{"(see above)", "(see above)"},        //
                             MessageCase{"trailing ", "trailing "},            //
                             MessageCase{"comma,", "comma,"},                  //
                             MessageCase{"dash-", "dash-"},
                             // Bytes above 127 sort after ".".
                             MessageCase{"caf\xE9", "caf\xE9."},
                             // Empty stays empty.
                             MessageCase{"", ""}));
