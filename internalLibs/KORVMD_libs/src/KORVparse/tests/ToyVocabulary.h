// A small command-file vocabulary for the parser's tests, written the way block classes are:
//
//   TOY (root)
//     P  (optional, single): one tag of every value kind and the sub-block B
//       B  (optional, repeatable): mandatory integer "id", real "value" with a default, and C
//         C  (optional, single): real "depth" >= 0
#pragma once

#include "KORVparse/KORVparse.h"

namespace KORVparse::toy {

class ToyC : public InputBlock {
public:
  explicit ToyC(InputBlock* logicalParent);
  ToyC(InputBlock* logicalMaster, InputBlock* actualParent);
  std::string getShortDescription() const override { return "C of the toy"; }
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override {
    return makeActual<ToyC>(actualParent);
  }
  void defineTags() override;

  double depth = 0.0;
};

class ToyB : public InputBlock {
public:
  explicit ToyB(InputBlock* logicalParent);
  ToyB(InputBlock* logicalMaster, InputBlock* actualParent);
  std::string getShortDescription() const override { return "B of the toy"; }
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override {
    return makeActual<ToyB>(actualParent);
  }
  void defineTags() override;

  int id = 0;
  double value = 0.0;
};

class ToyP : public InputBlock {
public:
  explicit ToyP(InputBlock* logicalParent);
  ToyP(InputBlock* logicalMaster, InputBlock* actualParent);
  std::string getShortDescription() const override { return "P of the toy"; }
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override {
    return makeActual<ToyP>(actualParent);
  }
  void defineTags() override;

  int a = 0;
  std::string name;
  double real = 0.0;
  double slope = 0.0;
  bool flag = false;
  std::string position;
  std::string region;
  std::string file;
  std::string seriesName;
  Korvella::SerieTable series;
};

class ToyRoot : public InputBlock {
public:
  ToyRoot();
  ToyRoot(InputBlock* logicalMaster, InputBlock* actualParent);
  std::string getShortDescription() const override { return "the toy root"; }
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override {
    return makeActual<ToyRoot>(actualParent);
  }
  std::unique_ptr<InputBlock> logicalClone() const override { return std::make_unique<ToyRoot>(); }
  void defineTags() override {}
};

}  // namespace KORVparse::toy
