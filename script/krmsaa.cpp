/*
 * Keeps one global state for every function here: a ring of the desktop's foreground and focus
 * events filled by the hook callback, the accessibility object last taken, and what was read of
 * it. SetAccessibilityMonitor installs or removes the hook. CheckAccessibleEvent and
 * CaptureAccessibleAt drop the object held, take a new one from an event or a screen point, and
 * call ReadAccessibleInfo, which fills the info that AccessibleInfo returns.
 */
#include "script/krmsaa.h"

#include <array>

#include "console/KrCrt.h"
#include "platform/accessibility.h"
#include "platform/text.h"

namespace krmsaa {

namespace {

constexpr std::size_t kRingSize = 100;
constexpr std::size_t kRoleTextMax = 200;

struct TState {
  // The unread events: Count of them from ReadIndex on; a full ring drops its oldest.
  std::array<accessibility::TEvent, kRingSize> Events{};
  std::size_t ReadIndex = 0, Count = 0;
  bool HookInstalled = false;
  accessibility::TObject Object = 0;  // held until the next read or the monitor's end
  TAccessibleInfo Info;
};
TState gState;

void OnAccessibleEvent(const accessibility::TEvent& event) {
  if (event.Event != accessibility::EventSystemForeground &&
      event.Event != accessibility::EventObjectFocus)
    return;
  // A full ring overwrites its oldest event: with 100 held and ReadIndex 5, ReadIndex moves to 6
  // and the new event takes slot (6 + 99) % 100 = 5.
  if (gState.Count == kRingSize) {
    gState.ReadIndex = (gState.ReadIndex + 1) % kRingSize;
    --gState.Count;
  }
  gState.Events[(gState.ReadIndex + gState.Count) % kRingSize] = event;
  ++gState.Count;
}

void DropObject() {
  if (gState.Object != 0) accessibility::Release(gState.Object);
  gState.Object = 0;
}

}  // namespace

bool SetAccessibilityMonitor(bool on) {
  if (!on) {
    DropObject();
    if (gState.HookInstalled) accessibility::RemoveEventHook();
    gState.HookInstalled = false;
    return true;
  }
  if (!gState.HookInstalled) gState.HookInstalled = accessibility::InstallEventHook(OnAccessibleEvent);
  return gState.HookInstalled;
}

bool CheckAccessibleEvent() {
  if (gState.Count == 0) return false;
  const accessibility::TEvent event = gState.Events[gState.ReadIndex];
  gState.ReadIndex = (gState.ReadIndex + 1) % kRingSize;
  --gState.Count;
  KrCrt::PumpAllMessages();
  DropObject();
  gState.Object = accessibility::ObjectFromEvent(event);
  if (gState.Object == 0) return false;
  ReadAccessibleInfo();
  KrCrt::PumpAllMessages();
  return true;
}

bool CaptureAccessibleAt(int32_t x, int32_t y) {
  DropObject();
  // The info is read whatever the answer; with no object it is only cleared.
  const bool asked = accessibility::ObjectAtPoint(x, y, gState.Object);
  ReadAccessibleInfo();
  return asked;
}

void ReadAccessibleInfo() {
  ClearAccessibleInfo();
  const accessibility::TObject object = gState.Object;
  if (object == 0) return;
  TAccessibleInfo& info = gState.Info;
  int left, top, width, height;
  // ClearAccessibleInfo leaves the place alone, so Left to Height keep the last values when the
  // location cannot be read.
  if (accessibility::Location(object, left, top, width, height))
    info.Left = left, info.Top = top, info.Width = width, info.Height = height;
  accessibility::Name(object, info.Name);
  // An unread or 0 role ends the read, leaving RoleText, StateText and Value empty.
  if (!accessibility::Role(object, info.Role) || info.Role == 0) return;
  info.RoleText = accessibility::RoleText(info.Role).substr(0, kRoleTextMax);
  uint32_t state;
  if (accessibility::State(object, state)) {
    if (state & accessibility::StateChecked) info.StateText = "marcado";
    // Unavailable is tested last, so a checked and unavailable object reports only unavailable.
    if (state & accessibility::StateUnavailable) info.StateText = "indisponível"_w;
  }
  accessibility::Value(object, info.Value);
}

void ClearAccessibleInfo() {
  TAccessibleInfo& info = gState.Info;
  info.Name.clear();
  info.RoleText.clear();
  info.StateText.clear();
  info.Value.clear();
  info.Role = 0;
}

const TAccessibleInfo& AccessibleInfo() { return gState.Info; }

void ResetForTests() {
  SetAccessibilityMonitor(false);
  gState = TState{};
}

}  // namespace krmsaa
