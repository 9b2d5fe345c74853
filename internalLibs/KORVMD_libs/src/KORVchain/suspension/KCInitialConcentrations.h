// The initial suspended load of a river chain per cross section: the total volume
// concentration and the name of the mixture that shares it among the grain classes, from one
// global value or from an initial-concentration file:
//
//   #time: 0.            a word and a number (not used)
//   name  C  mixture     a heading, skipped
//   CS1   0.001  silt    one row per cross section; a later row of the same name wins
//   end                  the first token "end" closes the list
//
// Blank lines are skipped. A missing "end", a row without its three values, a concentration
// that is no number or lies outside 0 to 1 (as the global value's) or a row with more than
// 200 characters after its values is an error naming the file and the line.
#pragma once

#include <map>
#include <string>

namespace KorvChain {

class InitialConcentrations {
public:
  InitialConcentrations(std::map<std::string, double> concentrations,
                        std::map<std::string, std::string> mixtures)
      : concentrations_(std::move(concentrations)), mixtures_(std::move(mixtures)) {}
  virtual ~InitialConcentrations() = default;

  // Null when the cross section has no row.
  const double* findConcentration(const std::string& section) const;
  const std::string* findMixture(const std::string& section) const;

  // The file's rows; false (after a level-1 error naming the file and line) when it cannot be
  // read or is malformed.
  static bool readFile(const std::string& path, std::map<std::string, double>& concentrations,
                       std::map<std::string, std::string>& mixtures);

private:
  std::map<std::string, double> concentrations_;
  std::map<std::string, std::string> mixtures_;
};

}  // namespace KorvChain
