// A backend of the accessibility layer: AT-SPI2's, or the fake provider of tests
// (platform/accessibility.cpp). Only platform/accessibility*.cpp include this.
#pragma once

#include <string>

#include "platform/accessibility.h"

namespace accessibility {

// The operations of platform/accessibility.h, called once the backend is open.
struct TBackend {
  // Opens it; the events that arrive are handed to the hook inside the message pumps.
  bool (*Open)(std::string& why);
  bool (*InstallEventHook)(TEventHook hook);
  void (*RemoveEventHook)();
  TObject (*ObjectFromEvent)(const TEvent& event);
  bool (*ObjectAtPoint)(int x, int y, TObject& object);
  void (*Release)(TObject object);
  bool (*Location)(TObject object, int& left, int& top, int& width, int& height);
  bool (*Name)(TObject object, std::string& name);
  bool (*Role)(TObject object, int32_t& role);
  bool (*State)(TObject object, uint32_t& state);
  bool (*Value)(TObject object, std::string& value);
  // Releases every object and event source held and removes the hook; the backend stays open.
  void (*ReleaseAll)();
};

extern const TBackend AtspiAccessibility;

}  // namespace accessibility
