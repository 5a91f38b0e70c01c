// The accessibility monitor: focus and foreground events of the desktop collected in a ring,
// and the name, role, state, value and place of the object of an event or of a screen point.
#pragma once

#include <cstdint>
#include <string>

namespace krmsaa {

// What was read of the object last; texts are Windows-1252.
struct TAccessibleInfo {
  std::string Name, RoleText, StateText, Value;
  int32_t Role = 0;
  // Screen pixels; they keep their values when a read does not replace them.
  int32_t Left = 0, Top = 0, Width = 0, Height = 0;
};

// On: installs the event hook unless it is installed already; true when there is one. Off:
// releases the object held and removes the hook; true.
bool SetAccessibilityMonitor(bool On);
// Takes the oldest unread event and reads its object; true when an object was read.
bool CheckAccessibleEvent();
// Reads the object at a screen point (all empty when there is none); true when the desktop
// could be asked.
bool CaptureAccessibleAt(int32_t X, int32_t Y);
void ReadAccessibleInfo();
void ClearAccessibleInfo();
const TAccessibleInfo& AccessibleInfo();

void ResetForTests();

}  // namespace krmsaa
