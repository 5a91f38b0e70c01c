// The desktop's accessible objects and the events of focus and of the foreground window, as
// assistive technology sees them. The real backend speaks AT-SPI2 over the accessibility bus;
// a fake provider stands in for tests.
//
// Codes are those of the Windows accessibility interface the callers are written against: the
// event codes, the role numbers and the state bits below. Texts are Windows-1252.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace accessibility {

inline constexpr uint32_t EventSystemForeground = 3;
inline constexpr uint32_t EventObjectFocus = 0x8005;
// An event's object id and child id: the event's own source object.
inline constexpr int32_t ObjectClient = -4;
inline constexpr int32_t ChildSelf = 0;

struct TEvent {
  uint32_t Event = 0;
  uint64_t Window = 0;  // a token for the source object, good for ObjectFromEvent
  int32_t ObjectId = ObjectClient;
  int32_t ChildId = ChildSelf;
};

// Role numbers.
enum : int32_t {
  RoleTitleBar = 0x01, RoleMenuBar, RoleScrollBar, RoleGrip, RoleSound, RoleCursor, RoleCaret,
  RoleAlert, RoleWindow, RoleClient, RoleMenuPopup, RoleMenuItem, RoleToolTip, RoleApplication,
  RoleDocument, RolePane, RoleChart, RoleDialog, RoleBorder, RoleGrouping, RoleSeparator,
  RoleToolBar, RoleStatusBar, RoleTable, RoleColumnHeader, RoleRowHeader, RoleColumn, RoleRow,
  RoleCell, RoleLink, RoleHelpBalloon, RoleCharacter, RoleList, RoleListItem, RoleOutline,
  RoleOutlineItem, RolePageTab, RolePropertyPage, RoleIndicator, RoleGraphic, RoleStaticText,
  RoleEditText, RolePushButton, RoleCheckButton, RoleRadioButton, RoleComboBox, RoleDropList,
  RoleProgressBar, RoleDial, RoleHotKeyField, RoleSlider, RoleSpinButton, RoleDiagram,
  RoleAnimation, RoleEquation, RoleButtonDropDown, RoleButtonMenu, RoleButtonDropDownGrid,
  RoleWhiteSpace, RolePageTabList, RoleClock, RoleSplitButton, RoleIpAddress, RoleOutlineButton,
};

// State bits.
enum : uint32_t {
  StateUnavailable = 0x1, StateSelected = 0x2, StateFocused = 0x4, StatePressed = 0x8,
  StateChecked = 0x10, StateMixed = 0x20, StateReadOnly = 0x40, StateExpanded = 0x200,
  StateCollapsed = 0x400, StateBusy = 0x800, StateInvisible = 0x8000,
  StateFocusable = 0x100000, StateSelectable = 0x200000,
};

// Opens the accessibility bus on first use. False, after one line on standard error and a
// diag line in the test trace saying why, when there is none to reach.
bool Available();

// Focus and foreground events go to the hook, inside this thread's message pumps, until it is
// removed. One hook at a time: installing another replaces it.
using TEventHook = void (*)(const TEvent& Event);
bool InstallEventHook(TEventHook Hook);
void RemoveEventHook();

// An object held for the caller until it releases it; 0 stands for none.
using TObject = uint64_t;
// The source object of an event, 0 when it has gone since.
TObject ObjectFromEvent(const TEvent& Event);
// The deepest object at a screen point (0 when there is none there); false when the desktop
// could not be asked.
bool ObjectAtPoint(int X, int Y, TObject& Object);
void Release(TObject Object);

// Each false when the object cannot tell.
bool Location(TObject Object, int& Left, int& Top, int& Width, int& Height);
bool Name(TObject Object, std::string& Name);
bool Role(TObject Object, int32_t& Role);
bool State(TObject Object, uint32_t& State);
bool Value(TObject Object, std::string& Value);
// The Portuguese name of a role number.
std::string RoleText(int32_t Role);

// ---- the fake provider, for tests ----

struct TFakeObject {
  std::string Name;
  int32_t Role = RoleClient;
  uint32_t State = 0;
  std::optional<std::string> Value;  // none: the object has no value
  int Left = 0, Top = 0, Width = 0, Height = 0;
};
// A desktop of these objects, a later one lying inside or over an earlier one.
void UseFakeAccessibility(std::vector<TFakeObject> Objects);
// An event from object Index of the list, handed to the hook at once when one is installed.
void FakeEvent(uint32_t Event, std::size_t Index);
// Objects handed out and not released yet.
std::size_t FakeHeldObjects();
// As if there were no accessibility bus.
void UseNoAccessibility();

void ResetForTests();  // back to the real backend, not yet opened; every held object released

}  // namespace accessibility
