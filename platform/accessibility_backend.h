// The AT-SPI2 backend of the accessibility layer; only platform/accessibility.cpp calls it.
#pragma once

#include <string>

#include "platform/accessibility.h"

namespace accessibility::atspi {

bool Open(std::string& why);
// Hands the events that have arrived to the hook; every message pump calls it.
void RunEvents();
bool InstallEventHook(TEventHook hook);
void RemoveEventHook();
TObject ObjectFromEvent(const TEvent& event);
bool ObjectAtPoint(int x, int y, TObject& object);
void Release(TObject object);
bool Location(TObject object, int& left, int& top, int& width, int& height);
bool Name(TObject object, std::string& name);
bool Role(TObject object, int32_t& role);
bool State(TObject object, uint32_t& state);
bool Value(TObject object, std::string& value);
// Releases every object and event source held and removes the hook; the bus stays open.
void ReleaseAll();

}  // namespace accessibility::atspi
