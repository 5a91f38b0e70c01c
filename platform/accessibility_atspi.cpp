// The accessibility layer on AT-SPI2. The bus is checked with libdbus before libatspi is
// started, because libatspi ends the process when it cannot reach the bus. Events arrive
// through GLib's main context, which RunEvents runs.
#include <atspi/atspi.h>
#include <dbus/dbus.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "platform/accessibility_backend.h"
#include "platform/messages.h"
#include "platform/text.h"

namespace accessibility::atspi {

namespace {

// Milliseconds. Each call may take 2 s. Starting may take 15 s, and the GetAddress call uses that
// limit too, since it may have to start the accessibility bus.
constexpr int kCallTimeoutMs = 2000, kStartTimeoutMs = 15000;
// Event sources are kept for the last this many events, more than any reader keeps unread.
constexpr std::size_t kEventSources = 256;

// Everything kept across calls; ReleaseAll drops the references but keeps the counters.
struct TState {
  bool Started = false;  // libatspi initialised; it stays so for the life of the process
  AtspiEventListener* Listener = nullptr;
  TEventHook Hook = nullptr;
  // Tokens handed to callers, each owning one reference. NextObject starts at 1 and only grows, so
  // 0 stays "none" and no token is reused.
  std::map<TObject, AtspiAccessible*> Held;
  TObject NextObject = 1;
  // A ring of event sources, each holding its own reference. An event's serial is its token, and
  // serial s sits in slot s % 256, so serial 257 replaces the source of serial 1.
  std::array<AtspiAccessible*, kEventSources> Sources{};  // by event serial modulo their count
  uint64_t NextSerial = 1;
};
TState gState;

// ---- the bus, through libdbus ----

struct TDbusError {
  // Initialised and freed with the wrapper, so every return path frees the error.
  DBusError e;
  TDbusError() { dbus_error_init(&e); }
  ~TDbusError() { dbus_error_free(&e); }
  std::string Text() const { return e.message ? e.message : "unknown error"; }
};

// Private libdbus connections must be closed before their last reference is dropped.
void Drop(DBusConnection* c) {
  dbus_connection_close(c);
  dbus_connection_unref(c);
}

// Only a probe. The connection is dropped at once, and on failure why gets the reason.
bool CanOpen(const std::string& address, std::string& why) {
  TDbusError err;
  DBusConnection* c = dbus_connection_open_private(address.c_str(), &err.e);
  if (!c) {
    why = "the accessibility bus cannot be reached: " + err.Text();
    return false;
  }
  Drop(c);
  return true;
}

// The address the session bus gives for the accessibility bus (starting it when it is not up).
bool AskSessionBus(std::string& address, std::string& why) {
  const char* session = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (!session || !*session) {
    why = "no D-Bus session bus (DBUS_SESSION_BUS_ADDRESS is not set)";
    return false;
  }
  TDbusError err;
  DBusConnection* bus = dbus_connection_open_private(session, &err.e);
  // The connection must register with the session bus before it can call a named service on it.
  if (!bus || !dbus_bus_register(bus, &err.e)) {
    why = "the D-Bus session bus cannot be reached: " + err.Text();
    if (bus) Drop(bus);
    return false;
  }
  DBusMessage* call =
      dbus_message_new_method_call("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress");
  DBusMessage* reply =
      dbus_connection_send_with_reply_and_block(bus, call, kStartTimeoutMs, &err.e);
  dbus_message_unref(call);
  const char* found = nullptr;
  // The address is set only when the reply carries a non-empty string. Otherwise it stays empty,
  // which the check below relies on, so callers must pass an empty string.
  if (reply &&
      dbus_message_get_args(reply, &err.e, DBUS_TYPE_STRING, &found, DBUS_TYPE_INVALID) &&
      found && *found)
    address = found;
  if (reply) dbus_message_unref(reply);
  Drop(bus);
  if (address.empty()) {
    why = "the session bus knows no accessibility bus: " + err.Text();
    return false;
  }
  return true;
}

// ---- objects ----

std::string FromUtf8(gchar* s) {
  // Takes ownership of s and frees it. Null gives an empty string; other text is turned into
  // Windows-1252.
  std::string out = s ? text::Utf8ToCp1252(s) : std::string();
  g_free(s);
  return out;
}

// Whether a call succeeded; the error is dropped.
bool Succeeded(GError* error) {
  if (!error) return true;
  g_error_free(error);
  return false;
}

AtspiAccessible* Find(TObject object) {
  auto it = gState.Held.find(object);
  return it == gState.Held.end() ? nullptr : it->second;
}

// Takes over a reference.
TObject Hold(AtspiAccessible* a) {
  // A null object gives token 0 and nothing is held.
  if (!a) return 0;
  TObject id = gState.NextObject++;
  gState.Held[id] = a;
  return id;
}

// Whether the program an object belongs to still runs. The library keeps what it has read of
// an object after its program ended; only the bus knows that the program has gone.
bool ProgramRuns(AtspiAccessible* a) {
  // Any error from this call is read as the program having gone.
  GError* error = nullptr;
  atspi_accessible_get_process_id(a, &error);
  return Succeeded(error);
}

// Only window activation and focus gained (detail1 is 1, not a lost focus) are passed on. The
// source gets its own reference in the ring, replacing and unreferencing the one 256 serials
// older, and the hook gets the serial as the token. The event is freed on every path.
void OnEvent(AtspiEvent* event, void*) {
  uint32_t code = 0;
  const std::string_view type = event->type ? event->type : "";
  if (type == "window:activate") code = EventSystemForeground;
  else if (type.starts_with("object:state-changed:focused") && event->detail1 == 1) code = EventObjectFocus;
  if (code != 0 && event->source && gState.Hook) {
    const uint64_t serial = gState.NextSerial++;
    AtspiAccessible*& slot = gState.Sources[serial % kEventSources];
    if (slot) g_object_unref(slot);
    slot = ATSPI_ACCESSIBLE(g_object_ref(event->source));
    gState.Hook(TEvent{code, serial, ObjectClient, ChildSelf});
  }
  g_boxed_free(ATSPI_TYPE_EVENT, event);
}

// Registered and deregistered from the same list, so both sides stay in step.
constexpr const char* kEventTypes[] = {"window:activate", "object:state-changed:focused"};

struct TRolePair {
  AtspiRole From;
  int32_t To;
};
// Each AT-SPI2 role appears once. A role not listed becomes RoleClient in Role.
constexpr TRolePair kRoles[] = {
    {ATSPI_ROLE_ALERT, RoleAlert}, {ATSPI_ROLE_NOTIFICATION, RoleAlert},
    {ATSPI_ROLE_INFO_BAR, RoleAlert}, {ATSPI_ROLE_ANIMATION, RoleAnimation},
    {ATSPI_ROLE_APPLICATION, RoleApplication}, {ATSPI_ROLE_CHART, RoleChart},
    {ATSPI_ROLE_CHECK_BOX, RoleCheckButton}, {ATSPI_ROLE_CHECK_MENU_ITEM, RoleMenuItem},
    {ATSPI_ROLE_COLOR_CHOOSER, RoleDialog}, {ATSPI_ROLE_COLUMN_HEADER, RoleColumnHeader},
    {ATSPI_ROLE_COMBO_BOX, RoleComboBox}, {ATSPI_ROLE_DIAL, RoleDial},
    {ATSPI_ROLE_DIALOG, RoleDialog}, {ATSPI_ROLE_FILE_CHOOSER, RoleDialog},
    {ATSPI_ROLE_DOCUMENT_FRAME, RoleDocument}, {ATSPI_ROLE_DOCUMENT_TEXT, RoleDocument},
    {ATSPI_ROLE_DOCUMENT_WEB, RoleDocument}, {ATSPI_ROLE_FILLER, RolePane},
    {ATSPI_ROLE_FRAME, RoleWindow}, {ATSPI_ROLE_WINDOW, RoleWindow},
    {ATSPI_ROLE_GROUPING, RoleGrouping}, {ATSPI_ROLE_SECTION, RoleGrouping},
    {ATSPI_ROLE_FORM, RoleGrouping}, {ATSPI_ROLE_ICON, RoleGraphic},
    {ATSPI_ROLE_IMAGE, RoleGraphic}, {ATSPI_ROLE_DRAWING_AREA, RoleGraphic},
    {ATSPI_ROLE_LABEL, RoleStaticText}, {ATSPI_ROLE_STATIC, RoleStaticText},
    {ATSPI_ROLE_HEADING, RoleStaticText}, {ATSPI_ROLE_PARAGRAPH, RoleStaticText},
    {ATSPI_ROLE_CAPTION, RoleStaticText}, {ATSPI_ROLE_LINK, RoleLink},
    {ATSPI_ROLE_LIST, RoleList}, {ATSPI_ROLE_LIST_BOX, RoleList},
    {ATSPI_ROLE_LIST_ITEM, RoleListItem}, {ATSPI_ROLE_MENU, RoleMenuItem},
    {ATSPI_ROLE_MENU_ITEM, RoleMenuItem}, {ATSPI_ROLE_RADIO_MENU_ITEM, RoleMenuItem},
    {ATSPI_ROLE_TEAROFF_MENU_ITEM, RoleMenuItem}, {ATSPI_ROLE_MENU_BAR, RoleMenuBar},
    {ATSPI_ROLE_POPUP_MENU, RoleMenuPopup}, {ATSPI_ROLE_PAGE_TAB, RolePageTab},
    {ATSPI_ROLE_PAGE_TAB_LIST, RolePageTabList}, {ATSPI_ROLE_PANEL, RolePane},
    {ATSPI_ROLE_SCROLL_PANE, RolePane}, {ATSPI_ROLE_SPLIT_PANE, RolePane},
    {ATSPI_ROLE_VIEWPORT, RolePane}, {ATSPI_ROLE_ROOT_PANE, RoleClient},
    {ATSPI_ROLE_PASSWORD_TEXT, RoleEditText}, {ATSPI_ROLE_ENTRY, RoleEditText},
    {ATSPI_ROLE_TEXT, RoleEditText}, {ATSPI_ROLE_TERMINAL, RoleEditText},
    {ATSPI_ROLE_PROGRESS_BAR, RoleProgressBar}, {ATSPI_ROLE_LEVEL_BAR, RoleProgressBar},
    {ATSPI_ROLE_PUSH_BUTTON, RolePushButton}, {ATSPI_ROLE_TOGGLE_BUTTON, RolePushButton},
    {ATSPI_ROLE_RADIO_BUTTON, RoleRadioButton}, {ATSPI_ROLE_ROW_HEADER, RoleRowHeader},
    {ATSPI_ROLE_SCROLL_BAR, RoleScrollBar}, {ATSPI_ROLE_SEPARATOR, RoleSeparator},
    {ATSPI_ROLE_SLIDER, RoleSlider}, {ATSPI_ROLE_SPIN_BUTTON, RoleSpinButton},
    {ATSPI_ROLE_STATUS_BAR, RoleStatusBar}, {ATSPI_ROLE_TABLE, RoleTable},
    {ATSPI_ROLE_TABLE_CELL, RoleCell}, {ATSPI_ROLE_TABLE_ROW, RoleRow},
    {ATSPI_ROLE_TABLE_COLUMN_HEADER, RoleColumnHeader},
    {ATSPI_ROLE_TABLE_ROW_HEADER, RoleRowHeader}, {ATSPI_ROLE_TOOL_BAR, RoleToolBar},
    {ATSPI_ROLE_TOOL_TIP, RoleToolTip}, {ATSPI_ROLE_TREE, RoleOutline},
    {ATSPI_ROLE_TREE_TABLE, RoleOutline}, {ATSPI_ROLE_TREE_ITEM, RoleOutlineItem},
};

struct TStatePair {
  AtspiStateType From;
  uint32_t To;
};
// States that map one to one. Enabled and showing are inverted and read-only is added in State
// itself.
constexpr TStatePair kStates[] = {
    {ATSPI_STATE_SELECTED, StateSelected},   {ATSPI_STATE_FOCUSED, StateFocused},
    {ATSPI_STATE_PRESSED, StatePressed},     {ATSPI_STATE_CHECKED, StateChecked},
    {ATSPI_STATE_INDETERMINATE, StateMixed}, {ATSPI_STATE_EXPANDED, StateExpanded},
    {ATSPI_STATE_COLLAPSED, StateCollapsed}, {ATSPI_STATE_BUSY, StateBusy},
    {ATSPI_STATE_FOCUSABLE, StateFocusable}, {ATSPI_STATE_SELECTABLE, StateSelectable},
};

// False when the object has no component or the call fails.
bool Contains(AtspiAccessible* a, int x, int y) {
  AtspiComponent* c = atspi_accessible_get_component_iface(a);
  if (!c) return false;
  GError* error = nullptr;
  const bool inside = atspi_component_contains(c, x, y, ATSPI_COORD_TYPE_SCREEN, &error);
  g_object_unref(c);
  return Succeeded(error) && inside;
}

bool Showing(AtspiAccessible* a) {
  AtspiStateSet* set = atspi_accessible_get_state_set(a);
  const bool showing = set && atspi_state_set_contains(set, ATSPI_STATE_SHOWING);
  if (set) g_object_unref(set);
  return showing;
}

// The showing top-level window that holds the point, the active one first; a new reference.
AtspiAccessible* TopLevelAt(int x, int y) {
  // Scans each application's top-level windows. The first showing window that holds the point is
  // kept until an active one is found, which ends both loops. With inactive A listed before active
  // B, both at the point, B is returned. A kept window's pointer is set to null so it is not
  // unreferenced.
  AtspiAccessible* desktop = atspi_get_desktop(0);
  AtspiAccessible* best = nullptr;
  bool bestActive = false;
  const int apps = atspi_accessible_get_child_count(desktop, nullptr);
  for (int i = 0; i < apps && !bestActive; ++i) {
    AtspiAccessible* app = atspi_accessible_get_child_at_index(desktop, i, nullptr);
    if (!app) continue;
    const int windows = atspi_accessible_get_child_count(app, nullptr);
    for (int j = 0; j < windows && !bestActive; ++j) {
      AtspiAccessible* w = atspi_accessible_get_child_at_index(app, j, nullptr);
      if (w && Showing(w) && Contains(w, x, y)) {
        AtspiStateSet* set = atspi_accessible_get_state_set(w);
        const bool active = set && atspi_state_set_contains(set, ATSPI_STATE_ACTIVE);
        if (set) g_object_unref(set);
        if (!best || active) {
          if (best) g_object_unref(best);
          best = w;
          bestActive = active;
          w = nullptr;
        }
      }
      if (w) g_object_unref(w);
    }
    g_object_unref(app);
  }
  g_object_unref(desktop);
  return best;
}

std::string NumberText(double v) {
  char buf[64];
  // Whole numbers below 1e15 print without decimals (3.0 gives "3"); others use %g (2.5 gives
  // "2.5", 1e20 gives "1e+20").
  if (std::nearbyint(v) == v && std::fabs(v) < 1e15) std::snprintf(buf, sizeof buf, "%.0f", v);
  else std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

// Declared ahead because InstallEventHook removes everything when registration fails.
void RemoveEventHook();

// AT_SPI_BUS_ADDRESS is used when set, otherwise the session bus is asked. The address is probed
// before atspi_init so that an unreachable bus gives false and a reason. Once started, later calls
// return true at once.
bool Open(std::string& why) {
  if (gState.Started) return true;
  std::string address;
  const char* direct = std::getenv("AT_SPI_BUS_ADDRESS");
  if (direct && *direct) address = direct;
  else if (!AskSessionBus(address, why)) return false;
  if (!CanOpen(address, why)) return false;
  // libatspi then takes exactly the bus that answered, whatever else it would look at.
  ::setenv("AT_SPI_BUS_ADDRESS", address.c_str(), 1);
  const int started = atspi_init();
  // Both 0 and 1 count as started; any other code is reported in why.
  if (started != 0 && started != 1) {
    why = "the accessibility library could not start (" + std::to_string(started) + ")";
    return false;
  }
  atspi_set_timeout(kCallTimeoutMs, kStartTimeoutMs);
  gState.Started = true;
  return true;
}

// Hands the events that have arrived to the hook; every message pump calls it.
void RunEvents() {
  // Dispatches without blocking until nothing is left pending.
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
  if (gState.Listener) messages::PollSoon();  // the bus's events wake nothing of ours
}

bool OpenAndListen(std::string& why) {
  if (!Open(why)) return false;
  // Added only after a successful open, so the pumps never run GLib for a library that was not
  // started.
  messages::AddIdleTask(RunEvents);
  return true;
}

// The hook is replaced every time, but the listener is made only once. When either event type
// fails to register, everything is removed, including the new hook, so false means no hook is
// installed.
bool InstallEventHook(TEventHook hook) {
  gState.Hook = hook;
  if (gState.Listener) return true;
  gState.Listener = atspi_event_listener_new(OnEvent, nullptr, nullptr);
  bool ok = true;
  for (const char* type : kEventTypes) {
    GError* error = nullptr;
    const bool registered = atspi_event_listener_register(gState.Listener, type, &error);
    // Succeeded comes first so each error is freed even after an earlier failure.
    ok = Succeeded(error) && registered && ok;
  }
  if (!ok) RemoveEventHook();
  return ok;
}

// The ring of sources is kept, so tokens from earlier events still work after removal.
void RemoveEventHook() {
  gState.Hook = nullptr;
  if (!gState.Listener) return;
  for (const char* type : kEventTypes) {
    GError* error = nullptr;
    atspi_event_listener_deregister(gState.Listener, type, &error);
    Succeeded(error);
  }
  g_object_unref(gState.Listener);
  gState.Listener = nullptr;
}

// A serial is good only when it has been issued and is among the last 256. With NextSerial 300,
// serials 44 to 299 pass, since 43 + 256 = 299 is below 300. The caller gets a new reference of
// its own, held until it calls Release.
TObject ObjectFromEvent(const TEvent& event) {
  if (event.Window == 0 || event.Window + kEventSources < gState.NextSerial ||
      event.Window >= gState.NextSerial)
    return 0;
  AtspiAccessible* source = gState.Sources[event.Window % kEventSources];
  return source && ProgramRuns(source) ? Hold(ATSPI_ACCESSIBLE(g_object_ref(source))) : 0;
}

bool ObjectAtPoint(int x, int y, TObject& object) {
  AtspiAccessible* current = TopLevelAt(x, y);
  // Down to the deepest object that holds the point.
  for (int depth = 0; current && depth < 100; ++depth) {
    AtspiComponent* c = atspi_accessible_get_component_iface(current);
    if (!c) break;
    GError* error = nullptr;
    AtspiAccessible* inner =
        atspi_component_get_accessible_at_point(c, x, y, ATSPI_COORD_TYPE_SCREEN, &error);
    g_object_unref(c);
    if (!Succeeded(error) || !inner || inner == current) {
      if (inner) g_object_unref(inner);
      break;
    }
    g_object_unref(current);
    current = inner;
  }
  // True even when no window holds the point; the token is then 0.
  object = Hold(current);
  return true;
}

// Unknown or already released tokens are ignored.
void Release(TObject object) {
  auto it = gState.Held.find(object);
  if (it == gState.Held.end()) return;
  g_object_unref(it->second);
  gState.Held.erase(it);
}

bool Location(TObject object, int& left, int& top, int& width, int& height) {
  AtspiAccessible* a = Find(object);
  AtspiComponent* c = a ? atspi_accessible_get_component_iface(a) : nullptr;
  if (!c) return false;
  GError* error = nullptr;
  AtspiRect* r = atspi_component_get_extents(c, ATSPI_COORD_TYPE_SCREEN, &error);
  g_object_unref(c);
  if (!Succeeded(error) || !r) return false;
  left = r->x, top = r->y, width = r->width, height = r->height;
  // The rectangle is copied out before it is freed.
  g_free(r);
  return true;
}

bool Name(TObject object, std::string& name) {
  AtspiAccessible* a = Find(object);
  if (!a) return false;
  GError* error = nullptr;
  gchar* s = atspi_accessible_get_name(a, &error);
  if (!Succeeded(error)) return false;
  name = FromUtf8(s);
  return true;
}

bool Role(TObject object, int32_t& role) {
  AtspiAccessible* a = Find(object);
  if (!a) return false;
  GError* error = nullptr;
  const AtspiRole from = atspi_accessible_get_role(a, &error);
  if (!Succeeded(error) || from == ATSPI_ROLE_INVALID) return false;
  role = RoleClient;  // what a control of its own kind is
  // The last matching pair wins, but each role is listed only once.
  for (const TRolePair& pair : kRoles)
    if (pair.From == from) role = pair.To;
  return true;
}

bool State(TObject object, uint32_t& state) {
  AtspiAccessible* a = Find(object);
  AtspiStateSet* set = a ? atspi_accessible_get_state_set(a) : nullptr;
  if (!set) return false;
  // Cleared first, so only bits of this set are reported.
  state = 0;
  for (const TStatePair& pair : kStates)
    if (atspi_state_set_contains(set, pair.From)) state |= pair.To;
  // AT-SPI2 reports these states positively, while the Windows bits mark their absence.
  if (!atspi_state_set_contains(set, ATSPI_STATE_ENABLED)) state |= StateUnavailable;
  if (!atspi_state_set_contains(set, ATSPI_STATE_SHOWING)) state |= StateInvisible;
  if (atspi_state_set_contains(set, ATSPI_STATE_READ_ONLY)) state |= StateReadOnly;
  g_object_unref(set);
  return true;
}

bool Value(TObject object, std::string& value) {
  AtspiAccessible* a = Find(object);
  if (!a) return false;
  GError* error = nullptr;
  // A password field never gives its text away.
  if (atspi_accessible_get_role(a, &error) == ATSPI_ROLE_PASSWORD_TEXT || !Succeeded(error))
    return false;
  // A numeric value comes first. Otherwise only editable objects give their text, so labels report
  // no value.
  if (AtspiValue* v = atspi_accessible_get_value_iface(a)) {
    const double number = atspi_value_get_current_value(v, &error);
    g_object_unref(v);
    if (!Succeeded(error)) return false;
    value = NumberText(number);
    return true;
  }
  AtspiStateSet* set = atspi_accessible_get_state_set(a);
  const bool editable = set && atspi_state_set_contains(set, ATSPI_STATE_EDITABLE);
  if (set) g_object_unref(set);
  AtspiText* t = editable ? atspi_accessible_get_text_iface(a) : nullptr;
  if (!t) return false;
  const int count = atspi_text_get_character_count(t, &error);
  // The text is read only when the count came back without error, from 0 up to that count.
  gchar* s = Succeeded(error) ? atspi_text_get_text(t, 0, count, &error) : nullptr;
  g_object_unref(t);
  if (!Succeeded(error)) {
    // Freed here because FromUtf8, which normally frees it, is not reached.
    g_free(s);
    return false;
  }
  value = FromUtf8(s);
  return true;
}

void ReleaseAll() {
  // Removes the listener too, so no later event refills the ring.
  RemoveEventHook();
  for (auto& [id, a] : gState.Held) g_object_unref(a);
  gState.Held.clear();
  for (AtspiAccessible*& source : gState.Sources) {
    if (source) g_object_unref(source);
    source = nullptr;
  }
}

}  // namespace

}  // namespace accessibility::atspi

namespace accessibility {

// The entries follow the order of TBackend's members; OpenAndListen serves as Open so the event
// pump starts with the bus.
const TBackend AtspiAccessibility{
    atspi::OpenAndListen, atspi::InstallEventHook, atspi::RemoveEventHook, atspi::ObjectFromEvent,
    atspi::ObjectAtPoint, atspi::Release,          atspi::Location,        atspi::Name,
    atspi::Role,          atspi::State,            atspi::Value,           atspi::ReleaseAll,
};

}  // namespace accessibility
