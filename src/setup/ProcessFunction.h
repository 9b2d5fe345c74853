// setup::ProcessFunction: the signature of every content's process function.
//
// Called once per content and pass, after all its parents: with write false to validate the
// command file (read paths, check values), with write true to compute the content. A function
// reports an input error either by printing its message and clearing `valid` (the pass goes
// on, so all such errors of a command file are listed together) or by printing its message and
// throwing KorvException (the run ends). It never sets `valid` back to true, and it allocates
// and fills the content only when `write` is true. Parents are reached through
// content->getParent(id); the mesh, for example, through content->getParent(0)->getMesh().
#pragma once

namespace api {
class IContent;
class ICommandFileReader;
}  // namespace api

namespace setup {

// The parameter types, for the definitions of process functions.
using ProcessContent = api::IContent* const&;
using ProcessReader = api::ICommandFileReader* const&;

using ProcessFunction = void (*)(ProcessContent content, ProcessReader reader, bool& valid, const bool& write);

// A check of the command file that no content stands for, run once when the file is validated,
// whichever contents the model has: it prints what it finds (an error on the error stream, a
// warning on the output) and returns false for an error.
using CommandCheck = bool (*)(const api::ICommandFileReader& reader);

}  // namespace setup
