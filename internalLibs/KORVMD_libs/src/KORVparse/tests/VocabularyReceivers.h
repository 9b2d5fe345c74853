// The object a member is read through, for the vocabulary test: in "definition->name" the
// block class of `definition`, as far as a plain reading of the code tells it, so that a read is
// credited to the tag of that block's member and not to every tag whose member has the same
// name. The reading follows an expression back to a name declared in the file or in the headers
// it sees ("const KORVparse::IRbndr2d* definition", "for (const auto* b : x->bndr_ptrV)") and
// along the typed child pointers of the blocks ("block.morph_ptr->susp_load_ptr->bndr_ptrV[i]").
#pragma once

#include "SourceScan.h"

#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace korv::vocabulary {

struct Receiver {
  enum class Kind {
    unknown,  // the reading cannot tell: a call's result, an iterator, a name declared nowhere seen
    block,    // an object of blockClass
    other,    // an object of a type that is no block class
  };
  Kind kind = Kind::unknown;
  std::string blockClass;
};

class ReceiverTyping {
public:
  // The block classes of the parser tree (`parser`) with their bases and the members of each
  // that hold blocks; `outside` is the code whose reads are typed.
  ReceiverTyping(const scan::SourceTree& parser, const scan::SourceTree& outside);

  // The object of the access whose accessor ('.', or the '-' of "->") stands at `at` in the file.
  Receiver receiverOf(const scan::SourceFile& file, std::size_t at) const;

  // True when an object of class `a` holds the members of `b` or the other way round.
  bool related(const std::string& a, const std::string& b) const;
  // True when the class or one of its bases declares the data member.
  bool declares(const std::string& blockClass, const std::string& member) const;

private:
  void addMember(const std::string& owner, std::string statement);
  // The class and its base classes, nearest first.
  std::vector<std::string> lineage(const std::string& blockClass) const;
  Receiver typeBefore(const scan::SourceFile& file, std::size_t end, int depth) const;
  Receiver declaredType(const scan::SourceFile& file, const std::string& name, std::size_t use, int depth) const;
  std::optional<Receiver> declarationAt(const scan::SourceFile& file, const std::string& name, std::size_t at,
                                        int depth) const;
  Receiver memberOf(const std::string& blockClass, const std::string& member) const;

  const scan::SourceTree& outside_;
  std::map<std::string, std::set<std::string>> bases_;                     // class -> its base classes
  std::map<std::string, std::set<std::string>> members_;                  // class -> its data members
  std::map<std::string, std::map<std::string, std::string>> heldBlocks_;  // class -> member -> block class held
};

}  // namespace korv::vocabulary
