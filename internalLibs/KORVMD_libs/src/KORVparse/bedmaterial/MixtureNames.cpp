/*
 * Walks a tree of input blocks and compares the names in its "mixture" tags with the names of the
 * given mixtures. unknownMixtureErrors starts the recursive collect, which splits a tag value into
 * names and asks unknownMixtureText about each. An empty text stands for a known name; other texts
 * get the block's place put in front and join one shared list, parents before their children.
 */
#include "KORVparse/bedmaterial/MixtureNames.h"

#include "KORVparse/bedmaterial/IRmixtr.h"
#include "KORVparse/grammar/InputParserCommon.h"
#include "KORVparse/tags/InputTag.h"
#include "KORVparse/tree/InputBlock.h"

#include "KORVcore/KorvTools.h"

#include <algorithm>

namespace KORVparse {

namespace {

// The names of a tag value: one name, or a list "( a b )" of one per material index.
std::vector<std::string> namesOf(const std::string& value) {
  // A value without a leading parenthesis stays one name, blanks included, and an empty value
  // gives one empty name, not an empty list. "( a b )" gives a and b.
  if (value.empty() || value.front() != '(') return {value};
  std::vector<std::string> names;
  for (const std::string& word : KORVtools::splitString(" \t,()", value))
    if (!word.empty()) names.push_back(word);
  return names;
}

void collect(const InputBlock& block, const std::vector<IRmixtr*>& mixtures,
             std::vector<std::string>& errors) {
  // The return also ends the descent, so blocks nested in a LAYER are not visited either.
  if (block.getName() == "LAYER") return;
  // The actual tags: not every block defines the tags "mixture" and "name".
  std::string name;
  // The name needs a pass of its own, because its tag may stand after the "mixture" tag whose
  // error quotes it.
  for (std::size_t i = 0; i < block.getNumTags(); ++i)
    if (block.getTag(i)->getName() == "name") name = block.getTag(i)->getRawValue();
  for (std::size_t i = 0; i < block.getNumTags(); ++i) {
    const InputTag& tag = *block.getTag(i);
    if (tag.getName() != "mixture" || tag.isUnused(&block)) continue;
    for (const std::string& value : namesOf(tag.getRawValue())) {
      const std::string unknown = unknownMixtureText("mixture", value, mixtures);
      if (unknown.empty()) continue;
      std::string where = "In block " + block.getName();
      if (!name.empty()) where += " '" + name + "'";
      if (!block.getSourceFile().empty())
        where += " (on line " + std::to_string(block.getSourceLine()) + ")";
      errors.push_back(where + ": " + unknown);
    }
  }
  for (std::size_t i = 0; i < block.getNumBlocks(); ++i)
    collect(*block.getBlock(i), mixtures, errors);
}

}  // namespace

std::string unknownMixtureText(const std::string& tag, const std::string& value,
                               const std::vector<IRmixtr*>& mixtures) {
  // The comparison is exact, so a difference in case makes a name unknown.
  if (mixtures.empty() || std::any_of(mixtures.begin(), mixtures.end(),
                                      [&](const IRmixtr* m) { return m->name == value; }))
    return "";
  std::vector<std::string> names;
  for (const IRmixtr* mixture : mixtures) names.push_back(mixture->name);
  return "The mixture '" + value + "' (tag '" + tag +
         "') is not defined in the BEDMATERIAL block; its mixtures are: " + quotedList(names) +
         ".";
}

std::vector<std::string> unknownMixtureErrors(const InputBlock& morphology,
                                              const std::vector<IRmixtr*>& mixtures) {
  std::vector<std::string> errors;
  if (!mixtures.empty()) collect(morphology, mixtures, errors);
  return errors;
}

}  // namespace KORVparse
