// The visitor over the tags of a command-file tree. Every tag's accept calls the visit of its
// own kind; tags without a kind of their own (strings, numbers, slopes, booleans, positions,
// enums, tagged lists) are visited as InputTag, a condition is visited as its member, and the
// list variants as their list type (pairs and node coordinates as lists of real sublists,
// multiple-value lists as lists of reals or integers, output value lists as text lists).
#pragma once

#include <string>
#include <vector>

namespace KORVparse {

class InputTag;
class InputTagFile;
class InputTagSeriesFile;
template <typename T> class InputTagList;

class InputTagVisitor {
public:
  virtual void visit(InputTagSeriesFile& tag) = 0;
  virtual void visit(InputTagList<std::vector<int>>& tag) = 0;
  virtual void visit(InputTagList<std::vector<double>>& tag) = 0;
  virtual void visit(InputTagList<std::string>& tag) = 0;
  virtual void visit(InputTagList<double>& tag) = 0;
  virtual void visit(InputTagList<int>& tag) = 0;
  virtual void visit(InputTagFile& tag) = 0;
  virtual void visit(InputTag& tag) = 0;
  virtual ~InputTagVisitor() = default;
};

}  // namespace KORVparse
