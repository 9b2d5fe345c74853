// The seam where a device backend plugs into the runtime.
//
// Host loops call bringToHost on every data argument in use before they run and
// markHostWritten on every argument they write afterwards. A device backend installs a
// DeviceMirror that copies device-newer data back to the host; its own launchers upload
// host-newer data before a device loop and set the state to DeviceNewer for what they
// write. With no mirror installed (host-only runs) nothing is copied and every data array
// stays in step.
#pragma once

#include "parloop/Declarations.h"

namespace parloop {

class DeviceMirror {
public:
  virtual ~DeviceMirror() = default;
  // Copies the device values of `dat` into its host array.
  virtual void download(Dat& dat) = 0;
};

// Installs the device backend's mirror (null: host only). The runtime does not own it.
void setDeviceMirror(DeviceMirror* mirror);
DeviceMirror* deviceMirror();

// Brings device-newer values of `dat` to the host and marks it in step.
void bringToHost(Dat& dat);
// Marks `dat` as written on the host, when a device copy exists to be refreshed.
void markHostWritten(Dat& dat);

}  // namespace parloop
