// The file names that Tab offers for the start of an answer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/line_editor.h"
#include "tests/support/scratch_folder.h"

namespace {

using Names = std::vector<std::string>;

TEST(FileNameCompletion, OffersMatchingNamesSortedWithFoldersMarked) {
  const ScratchFolder folder;
  folder.Write("lines.plt", "");
  folder.Write("LINES.PLT", "");
  folder.Write("label.plt", "");
  folder.Write("lib/inner.plt", "");
  folder.Write(".hidden.plt", "");
  const std::string at = folder.path() + "/";
  struct Case {
    std::string typed;
    Names expected;
  };
  const Case cases[] = {
      {at + "li", {at + "lib/", at + "lines.plt"}},  // exact case only
      {at + "l", {at + "label.plt", at + "lib/", at + "lines.plt"}},
      {at + "lib/", {at + "lib/inner.plt"}},           // inside a folder
      {at + ".h", {at + ".hidden.plt"}},               // hidden names only when asked for
      {at + "x", {}},
      {at + "no-folder/l", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(FileNameCompletions(c.typed), c.expected) << c.typed;
  // Without a point to start with, hidden entries stay out.
  for (const std::string& name : FileNameCompletions(at)) EXPECT_NE(name, at + ".hidden.plt");
}

TEST(FileNameCompletion, CommonStartIsWhatAllNamesShare) {
  EXPECT_EQ(CommonStart({"plot-a.plt", "plot-b.plt"}), "plot-");
  EXPECT_EQ(CommonStart({"lines.plt"}), "lines.plt");
  EXPECT_EQ(CommonStart({"a", "b"}), "");
  EXPECT_EQ(CommonStart({}), "");
}

}  // namespace
