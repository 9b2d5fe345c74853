#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Korvella needs.
# Idempotent: packages already present are left as they are.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config
  libgtest-dev libgmock-dev
  libhdf5-dev hdf5-tools python3-h5py python3-numpy
  nlohmann-json3-dev libtclap-dev libpugixml-dev libopenmesh-dev
  qtbase5-dev
  # the desktop program: plots and sliders (Qwt), the plane model's restart files (CGNS)
  libqwt-qt5-dev libcgns-dev
  graphviz time
  # kills at chosen system calls in the tests of restarts and results files (strace's fault
  # injection: examples/tools/kill_and_continue.py, the writers killed at a chosen write)
  strace
  # GIS shapefiles: the lateral coupling's connection report, the plane model's outputs
  libshp-dev
  clang-14 libclang-rt-14-dev
  paraview python3-paraview
  # live view: ParaView's VTK 9 (libvtk9-dev conflicts with python3-paraview); the view's tests
  # run under a virtual X server with Mesa's software OpenGL
  paraview-dev xvfb xauth libgl1-mesa-dri
  # the desktop program's window tests watch and close its windows on the virtual X server
  libx11-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
  sudo_cmd=""
  [[ $(id -u) -ne 0 ]] && sudo_cmd="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo_cmd apt-get update -qq
  $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
  # The downloaded packages are not needed once installed; the builds need the disk.
  $sudo_cmd apt-get clean
fi
