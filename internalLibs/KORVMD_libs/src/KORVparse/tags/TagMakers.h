// Short forms of the tag definitions that most block classes make: single tags bound to one
// member, with the argument order of the tag constructors (name, help text, default, initial
// value, ...), and the three conditions around a tag. Anything less common (lists of sublists,
// validators beyond one word) is written with the tag classes themselves:
//
//   addLogicalTag(exclusive(usedIf(realTag("width", "...", "", "-100.0", this, &width, "[m]",
//                                          positive),
//                                  "type", makeStringVector(2, "weir", "gate")),
//                           "width_file"));
#pragma once

#include "KORVparse/grammar/InputParserCommon.h"
#include "KORVparse/tags/InputTag.h"
#include "KORVparse/tags/ValueRange.h"

#include "KORVcore/StandardSerie.h"

#include <memory>
#include <string>
#include <vector>

namespace KORVparse {

class InputBlock;

// Whether a tag must be given; only a tag without a default may be mandatory.
enum class Presence { Optional, Mandatory };

// A text tag; allowed values given restrict the value to them.
std::unique_ptr<InputTag> textTag(const std::string& name, const std::string& description,
                                  const std::string& defaultValue, const std::string& initialValue,
                                  InputBlock* parent, std::string* member,
                                  std::vector<std::string> allowed = {},
                                  Presence presence = Presence::Optional);

// A one-word text tag (A-Z, a-z, 0-9, '_', '-').
std::unique_ptr<InputTag> oneWordTag(const std::string& name, const std::string& description,
                                     const std::string& defaultValue,
                                     const std::string& initialValue, InputBlock* parent,
                                     std::string* member, Presence presence = Presence::Optional);

// Number tags: the hard range given, an unbounded reasonable range.
std::unique_ptr<InputTag> realTag(const std::string& name, const std::string& description,
                                  const std::string& defaultValue, const std::string& initialValue,
                                  InputBlock* parent, double* member, const std::string& unit = "",
                                  ValueRange<double> range = {},
                                  Presence presence = Presence::Optional);

// The parts of the factor F that scales a weir's water level (zweir_fac_a, zweir_fac_b): F lies
// near 1; beyond +-100 the scaled level is no water level the weir can see.
inline ValueRange<double> weirFactorRange() { return makeRealRange(true, true, -100.0, true, true, 100.0); }

// An integer tag; `counts`, its unit, what its number counts ("time steps").
std::unique_ptr<InputTag> integerTag(const std::string& name, const std::string& description,
                                     const std::string& defaultValue,
                                     const std::string& initialValue, InputBlock* parent,
                                     int* member, ValueRange<int> range = {},
                                     Presence presence = Presence::Optional, const std::string& counts = "");

// A boolean tag: "yes" or "no" into a bool member.
std::unique_ptr<InputTag> booleanTag(const std::string& name, const std::string& description,
                                     const std::string& defaultValue,
                                     const std::string& initialValue, InputBlock* parent,
                                     bool* member);

// A series-file tag without default: the file name and the rows it holds.
std::unique_ptr<InputTag> seriesTag(const std::string& name, const std::string& description,
                                    const std::string& initialValue, InputBlock* parent,
                                    std::string* member, Korvella::SerieTable* series,
                                    Presence presence = Presence::Optional);

// A whitespace list of reals, "( 1 8 32 )"; of exactly `items` reals unless that is 0.
std::unique_ptr<InputTag> realListTag(const std::string& name, const std::string& description,
                                      InputBlock* parent, std::vector<double>* member,
                                      const std::string& unit = "", int items = 0,
                                      Presence presence = Presence::Optional);

// A whitespace list of integers, "( 1 2 3 )"; valid entries given restrict every item.
std::unique_ptr<InputTag> integerListTag(const std::string& name, const std::string& description,
                                         InputBlock* parent, std::vector<int>* member,
                                         std::vector<std::string> validEntries = {},
                                         Presence presence = Presence::Optional);

// A whitespace list of words, "( a b c )".
std::unique_ptr<InputTag> wordListTag(const std::string& name, const std::string& description,
                                      InputBlock* parent, std::vector<std::string>* member,
                                      Presence presence = Presence::Optional);

// The tag in use (and given its default) only while the tag conditionTag has the value
// conditionValue, or one of the values.
std::unique_ptr<InputTag> usedIf(std::unique_ptr<InputTag> tag, const std::string& conditionTag,
                                 const std::string& conditionValue);
std::unique_ptr<InputTag> usedIf(std::unique_ptr<InputTag> tag, const std::string& conditionTag,
                                 std::vector<std::string> conditionValues);
// As usedIf; a tag defined mandatory is required exactly while the condition holds.
std::unique_ptr<InputTag> requiredIf(std::unique_ptr<InputTag> tag, const std::string& conditionTag,
                                     std::vector<std::string> conditionValues);
// The tag and partner must not both be given; while partner is, the tag is not required.
std::unique_ptr<InputTag> exclusive(std::unique_ptr<InputTag> tag, const std::string& partner);

// The tag is read and kept, but no part of the model takes its value, for the reason given
// (the reference pages and the help window say so).
std::unique_ptr<InputTag> readNotUsed(std::unique_ptr<InputTag> tag, std::string reason);

}  // namespace KORVparse
