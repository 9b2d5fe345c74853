// The process-wide settings of a multi-domain run: physical constants, the directory of
// relative file names, the results file and the run options that steer the console.
//
// Written on the main thread before the time loop (the run entry, a host program), read from
// any thread afterwards without locks. Fields are public and read directly. The physical
// constants are the run's own: its start takes them from the PHYSICAL_PROPERTIES block of its
// command tree (setConstants), so that a block edited meanwhile in another tree of the process
// (a window's editor) reaches the next run, never the running one. Only the verbosity may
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

// The physical constants of a run without a PHYSICAL_PROPERTIES block.
inline constexpr double defaultGravity = 9.81;     // [m/s2]
inline constexpr double defaultViscosity = 1e-6;   // [m2/s]
inline constexpr double defaultDensity = 1000.0;   // [kg/m3]

struct Settings {
  Settings();
  // The constants of the run that starts, sqrtGravity with them.
  void setConstants(double gravity, double viscosity, double density);

  double gravity = defaultGravity;         // [m/s2]
  double sqrtGravity;                      // square root of gravity
  double viscosity = defaultViscosity;     // kinematic viscosity [m2/s]
  double density = defaultDensity;         // fluid density [kg/m3]
  std::string workingDirectory;            // directory of relative file names ("./" in the program)
  std::string runName;                     // names the run (the live view's window title)
  std::optional<std::string> resultsFile;  // main results HDF5 file of the run
  bool nonInteractive = false;             // no user watches the run
  bool continueOnError = false;            // an error is shown and does not end the run
  bool cgnsRestart = false;                // plane regions also write "<region>_restart.cgns"
  // The validation notes what a sound model does by itself (a plane without BOUNDARY is walled
  // all round). The setup of a road says it; the converter before it and the simulation after
  // it leave it out, so that the road says it once.
  bool notesOnSoundModels = true;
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
