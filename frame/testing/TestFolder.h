// The folder of the running GoogleTest case: KORV_TEST_TMP/<suite>/<test>_<pid>. CTest runs
// every case as its own process, in parallel, so each case and process writes only there.
#pragma once

#include <string>

namespace korv::testing {

// Created on demand; emptied at the first call of each test case, so nothing of an earlier run
// is left in it. Removed when the case passes; a failed case keeps its files for a look.
std::string testFolder();

// Removes `folder` with all it holds when the running test case passes.
void removeWhenPassed(const std::string& folder);

}  // namespace korv::testing
