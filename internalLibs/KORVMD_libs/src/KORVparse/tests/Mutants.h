// Test support: seeded random byte mutations of a command or geometry text, for the tests that
// every mutant ends in a tree or in an error that says where.
#pragma once

#include <random>
#include <string>

namespace KORVparse::test {

// One to three replaced, inserted or deleted bytes, any value.
inline std::string mutated(std::string text, std::mt19937& random) {
  std::uniform_int_distribution<int> count(1, 3);
  std::uniform_int_distribution<int> kind(0, 2);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int n = count(random); n > 0 && !text.empty(); --n) {
    const std::size_t at = std::uniform_int_distribution<std::size_t>(0, text.size() - 1)(random);
    const char c = static_cast<char>(byte(random));
    switch (kind(random)) {
      case 0:
        text[at] = c;
        break;
      case 1:
        text.insert(text.begin() + static_cast<std::ptrdiff_t>(at), c);
        break;
      default:
        text.erase(at, 1);
    }
  }
  return text;
}

}  // namespace KORVparse::test
