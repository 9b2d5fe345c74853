// MixtureNames: the check that every mixture a MORPHOLOGY block's boundaries, sources and
// initial states name is one of the MIXTURE blocks of its BEDMATERIAL, so that a misspelt name
// fails where the command file is validated and not when the model is built.
#pragma once

#include <string>
#include <vector>

namespace KORVparse {

class InputBlock;
class IRmixtr;

// The error of a name that no MIXTURE block has, none ("") for a known name: "The mixture
// '<value>' (tag '<tag>') is not defined in the BEDMATERIAL block; its mixtures are: 'a', 'b'."
std::string unknownMixtureText(const std::string& tag, const std::string& value,
                               const std::vector<IRmixtr*>& mixtures);

// One error per "mixture" tag in use below the MORPHOLOGY block (LAYER blocks check their own)
// whose value no MIXTURE has, naming the block and its line; none without MIXTURE blocks (the
// models then make one of their own).
std::vector<std::string> unknownMixtureErrors(const InputBlock& morphology,
                                              const std::vector<IRmixtr*>& mixtures);

}  // namespace KORVparse
