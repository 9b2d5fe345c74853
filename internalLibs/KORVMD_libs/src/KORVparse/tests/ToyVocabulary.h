// A small command-file vocabulary for the parser's tests, written the way block classes are:
//
//   TOY (root)
//     P  (optional, single): one tag of every value kind and the sub-block B
//       B  (optional, repeatable): mandatory integer "id", real "value" with a default, and C
//         C  (optional, single): real "depth" >= 0
//     L  (optional, single): conditions, lists, enums, tagged lists and output value lists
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

// The two keyword tables of a monitored controller variable.
using MonitorVarType = IRctrlmonitoredvar::MonitorVarType;
using RootValueType = IRctrlmonitoredvar::RootValueType;

// Tags of L, in definition order:
//   type          one of weir, gate, pump (the condition tag)
//   width         real, default 2, used if type = weir or gate
//   height        real, mandatory, required if type = weir
//   crest         real, mandatory, exclusive with crest_file
//   crest_file    text
//   opening       real, default 1, used if type = weir, exclusive with opening_file
//   opening_file  text
//   names         whitespace list of strings, valid entries time, max, min
//   values        comma list of reals
//   counts        whitespace list of 2 integers
//   pairs         pairs of reals; int_pairs pairs of integers; nodes node coordinates
//   hydrograph    repeatable whitespace list of reals, one per occurrence
//   steps         repeatable whitespace list of integers, one per occurrence
//   plain         repeatable whitespace list of integers into one vector
//   kind          enum MonitorVarType; root_value_type enum RootValueType
//   coefficients  repeatable tagged list
//   output        output values with valid entries depth, wse, velocity
class ToyL : public InputBlock {
public:
  explicit ToyL(InputBlock* logicalParent);
  ToyL(InputBlock* logicalMaster, InputBlock* actualParent);
  std::string getShortDescription() const override { return "L of the toy"; }
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override {
    return makeActual<ToyL>(actualParent);
  }
  void defineTags() override;

  std::string type;
  double width = 0.0;
  double height = 0.0;
  double crest = 0.0;
  std::string crestFile;
  double opening = 0.0;
  std::string openingFile;
  std::vector<std::string> names;
  std::vector<double> values;
  std::vector<int> counts;
  std::vector<std::vector<double>> pairs;
  std::vector<std::vector<int>> intPairs;
  std::vector<std::vector<double>> nodes;
  std::vector<std::vector<double>> hydrographs;
  std::vector<std::vector<int>> steps;
  std::vector<int> plain;
  MonitorVarType kind = MonitorVarType::wse;
  RootValueType rootValue = RootValueType::fixed_value;
  std::map<std::string, std::vector<double>> coefficients;
  std::vector<std::string> output;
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
