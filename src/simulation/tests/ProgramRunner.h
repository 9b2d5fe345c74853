// Runs a simulation program of the build as a child process and collects what it printed.
#pragma once

#include "ProcessRun.h"

#include <csignal>
#include <functional>
#include <string>
#include <vector>

namespace simulation::testing {

using ProgramResult = korv::testing::ProcessResult;

// Runs KORV_BIN_DIR/<program> with the arguments in `folder`. `whileRunning`, when given, is
// called with the child's process id right after the start (to signal it).
ProgramResult runProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& folder, const std::function<void(int)>& whileRunning = {});

// A fresh, empty folder under KORV_TEST_TMP for one test, removed when the test passes.
std::string freshFolder(const std::string& name);

}  // namespace simulation::testing
