// Makes the view of a tag's kind: the block view lets the tag accept this visitor, and the
// visit its class selects builds the view. A condition passes the visitor on to its member, so
// the member's kind decides (and its parser, filter or table serve), while the view edits
// through the condition.
#pragma once

#include "KORVparse/tags/InputTagVisitor.h"

namespace Korvella {

class InputTagView;

class InputTagViewVisitor : public KORVparse::InputTagVisitor {
public:
  InputTagViewVisitor(KORVparse::InputTag& tag, InputTagView*& result)
      : tag_(tag), result_(result) {}

  void visit(KORVparse::InputTagSeriesFile& tag) override;
  void visit(KORVparse::InputTagList<std::vector<int>>& tag) override;
  void visit(KORVparse::InputTagList<std::vector<double>>& tag) override;
  void visit(KORVparse::InputTagList<std::string>& tag) override;
  void visit(KORVparse::InputTagList<double>& tag) override;
  void visit(KORVparse::InputTagList<int>& tag) override;
  void visit(KORVparse::InputTagFile& tag) override;
  void visit(KORVparse::InputTag& tag) override;

private:
  KORVparse::InputTag& tag_;
  InputTagView*& result_;
};

}  // namespace Korvella
