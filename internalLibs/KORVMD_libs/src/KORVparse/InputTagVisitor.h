// The visitor over the tags of a command-file tree. Every tag's accept calls the visit of its
// own kind; tags without a kind of their own (strings, numbers, slopes, booleans, positions,
// enums, tagged lists) are visited as InputTag, and a condition is visited as its member.
#pragma once

namespace KORVparse {

class InputTag;
class InputTagFile;
class InputTagSeriesFile;

class InputTagVisitor {
public:
  virtual void visit(InputTagSeriesFile& tag) = 0;
  virtual void visit(InputTagFile& tag) = 0;
  virtual void visit(InputTag& tag) = 0;
  virtual ~InputTagVisitor() = default;
};

}  // namespace KORVparse
