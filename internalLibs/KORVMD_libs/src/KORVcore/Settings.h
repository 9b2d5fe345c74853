// The process-wide settings of a multi-domain run: physical constants, the directory of
// relative file names, the results file and the run options that steer the console.
//
// Written on the main thread before the time loop (the run entry, the PHYSICAL_PROPERTIES
// block, a host program), read from any thread afterwards without locks. Fields are public and
// read directly; the PHYSICAL_PROPERTIES tags write gravity, viscosity and density through
// their addresses, and the block's validation recomputes sqrtGravity. Only the verbosity may
// change while a run reports (a window's log-level menu): it is atomic.
#pragma once

#include <atomic>
#include <optional>
#include <string>

namespace Korvella {

// An atomic value that copies like a plain one, so that Settings stays copyable.
template <typename T> class CopyableAtomic {
public:
  CopyableAtomic(T value = T()) : value_(value) {}
  CopyableAtomic(const CopyableAtomic& other) : value_(other.value_.load()) {}
  CopyableAtomic& operator=(const CopyableAtomic& other) {
    value_ = other.value_.load();
    return *this;
  }
  CopyableAtomic& operator=(T value) {
    value_ = value;
    return *this;
  }
  operator T() const { return value_.load(); }

private:
  std::atomic<T> value_;
};

struct Settings {
  Settings();
  // Gravity, viscosity and density as a new process has them: for a host that makes several
  // runs in one process (a window), before the next one reads its PHYSICAL_PROPERTIES.
  void restoreDefaultConstants();

  double gravity = 9.81;                   // [m/s2]
  double sqrtGravity;                      // square root of gravity
  double viscosity = 1e-6;                 // kinematic viscosity [m2/s]
  double density = 1000.0;                 // fluid density [kg/m3]
  std::string workingDirectory;            // directory of relative file names ("./" in the program)
  std::string runName;                     // names the run (the live view's window title)
  std::optional<std::string> resultsFile;  // main results HDF5 file of the run
  bool nonInteractive = false;             // no user watches the run
  bool continueOnError = false;            // an error is shown and does not end the run
  bool cgnsRestart = false;                // plane regions also write "<region>_restart.cgns"
  CopyableAtomic<int> verbosity = 3;       // highest message level shown
};

// The single Settings object, built on the first call.
Settings& getSettings();

// The path of a file named in the input. An absolute name (or one with a drive letter, "C:...")
// stays as it is; a relative one is joined to `directory`, or to the settings'
// workingDirectory when `directory` is empty ("./" and "a.txt" give "./a.txt"). An empty name
// gives the directory itself, with a closing separator when it is not empty.
std::string resolvePath(std::string name, std::string directory);

}  // namespace Korvella
