#pragma once
// The capture devices of this machine, as monikers whose filter is a capture
// source (CLSID_CaptureSource): the desktop grabber of the X display in
// DISPLAY, and each V4L2 camera (a "video*" character device). A device is
// listed only when the loaded FFmpeg device library has its input. Each
// moniker's "FriendlyName" names the device, "DevicePath" is what the input
// opens, "InputFormat" the input; binding opens the device and raises
// ECaptureDevice, naming it, when it cannot.

#include <string>
#include <vector>

#include "preview/CaptureSource.h"

// The desktop grabber, then the cameras under /dev.
std::vector<TIntfPtr<IMoniker>> CaptureDevices();

// Raises ECaptureDevice when DISPLAY is unset or the device library has no X11 grabber.
TIntfPtr<IMoniker> DesktopCaptureDevice();

// The cameras in Folder, by name.
std::vector<TIntfPtr<IMoniker>> CameraCaptureDevices(const std::string& folder = "/dev");
// The first of them; raises ECaptureDevice when there is none or the device
// library has no V4L2 input.
TIntfPtr<IMoniker> CameraCaptureDevice(const std::string& folder = "/dev");
