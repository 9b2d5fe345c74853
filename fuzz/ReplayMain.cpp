// Runs stored inputs through a fuzz target without libFuzzer: every file named on the command
// line, and every file inside a folder named there, once each (a path that does not exist
// holds no inputs: a target that never crashed has no crash folder). A crash or a sanitizer finding
// ends the program as it would end the fuzzer; otherwise it prints how many inputs ran.
#include "FuzzInput.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

namespace {

void runFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

}  // namespace

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  int count = 0;
  for (int i = 1; i < argc; ++i) {
    const fs::path argument(argv[i]);
    if (!fs::exists(argument)) continue;
    if (!fs::is_directory(argument)) {
      runFile(argument);
      ++count;
      continue;
    }
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(argument)) {
      if (entry.is_regular_file() && entry.path().filename().string()[0] != '.') files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
      std::cerr << "replaying " << file.string() << std::endl;
      runFile(file);
      ++count;
    }
  }
  std::cout << count << " inputs replayed without a finding" << std::endl;
  return 0;
}
