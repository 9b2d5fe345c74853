// The seam where a device backend plugs into the runtime.
//
// Every data array carries a coherence state (Declarations.h). Loops that run on the host call
// bringToHost on every data argument in use before they run and markHostWritten on every
// argument they write afterwards; loops that run on the device call bringToDevice and
// markDeviceWritten. The installed DeviceMirror does the copies: device-newer data come back
// before a host loop, host-newer data (or data the device has no copy of yet) go up before a
// device loop, and data that neither side wrote since the last copy stay where they are.
// With no mirror installed (host-only runs) nothing is copied and every data array stays in
// step.
//
// A device backend makes itself known with registerDeviceStart; parloop::init with the Device
// backend calls that start, installs the mirror it returns and uploads the declared constants.
// parloop::exit releases the device copies and removes the mirror.
#pragma once

#include "parloop/Declarations.h"

namespace parloop {

struct Constant;
class LoopDevice;

class DeviceMirror {
public:
  virtual ~DeviceMirror() = default;
  // The device's loop side (LoopDevice.h); null for a mirror that only keeps copies.
  virtual LoopDevice* loopDevice() { return nullptr; }
  // Copies the device values of `dat` into its host array.
  virtual void download(Dat& dat) = 0;
  // Copies the host values of `dat` to its device copy, allocating the copy on first use.
  virtual void upload(Dat& dat) = 0;
  // Copies a table of constants to the device (on declaration; at start for earlier ones).
  virtual void uploadConstant(const Constant& constant) = 0;
  // Releases every device copy; the runtime's exit calls it before the declarations go.
  virtual void release() = 0;
};

// Installs the device backend's mirror (null: host only). The runtime does not own it.
void setDeviceMirror(DeviceMirror* mirror);
DeviceMirror* deviceMirror();

// Selects a device and returns the backend's mirror; throws KorvException with the reason
// when no device can be used.
using DeviceStart = DeviceMirror& (*)();
void registerDeviceStart(DeviceStart start);

// Brings device-newer values of `dat` to the host and marks it in step.
void bringToHost(Dat& dat);
// Marks `dat` as written on the host, when a device copy exists to be refreshed.
void markHostWritten(Dat& dat);
// Uploads `dat` when the host values are newer or the device has no copy yet, and marks it in
// step. Needs an installed mirror.
void bringToDevice(Dat& dat);
// Marks `dat` as written on the device.
void markDeviceWritten(Dat& dat);

}  // namespace parloop
