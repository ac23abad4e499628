// TestData: where the public conformance suites are (JIGSAW_TESTDATA, set when configuring; by
// default ../shared/testdata beside the checkout), and what a test that needs one says when it is
// not there: that it skips because the suite is not in a plain clone, and how to run it.
#pragma once

#include <filesystem>
#include <string>

namespace testdata {

inline std::filesystem::path Folder() { return JIGSAW_TESTDATA; }

// The skip message for the suite `name` missing at `at` (its folder under Folder()).
inline std::string Missing(const std::string& name, const std::filesystem::path& at) {
  return name + " is not at " + at.string() +
         ": a plain clone has no conformance suites, so this test skips. To run it, put the suites in a folder "
         "(pngsuite/ and jsontestsuite/) and configure with -DJIGSAW_TESTDATA=THAT_FOLDER "
         "(the default is ../shared/testdata beside the checkout)";
}

}  // namespace testdata
