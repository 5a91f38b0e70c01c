// The parallel port on ppdev, and the simulated one.
#include "platform/parport.h"

#include <fcntl.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "platform/diag.h"

namespace parport {

namespace {

constexpr const char* kDevice = "/dev/parport0";
// The simulated matrix has 8 rows, selected by data bits 7 down to 0, each with 4 sensors read on
// status bits 7 down to 4; Closed is indexed row * 4 + sensor, counting from 0.
constexpr int kRows = 8, kSensorsPerRow = 4;

enum class TBackendKind { Ppdev, Simulated, None };

struct TSimulated {
  uint8_t IdleStatus = 0;
  uint8_t Data = 0;
  std::array<bool, kRows * kSensorsPerRow> Closed{};
  std::vector<std::string> Writes;
};

struct TState {
  TBackendKind Kind = TBackendKind::Ppdev;
  int Fd = -1;
  bool SimulatedOpen = false;
  std::string LastWhy;  // the reason last reported, so each is reported once
  TSimulated Sim;
};
TState gState;

// Reports only when the reason differs from the last one, so a script polling Open without a port
// gets one line per new reason. It always returns false, so callers can return it directly.
bool Fail(const std::string& why) {
  if (why != gState.LastWhy) diag::Report("parallel port", why);
  gState.LastWhy = why;
  return false;
}

bool OpenPpdev() {
  int fd = ::open(kDevice, O_RDWR | O_CLOEXEC);
  if (fd < 0) return Fail(std::string(kDevice) + ": " + std::strerror(errno));
  // The reason is built before close, which may change errno. Fd stays -1 after a failed claim, so
  // a later Open tries again.
  if (::ioctl(fd, PPCLAIM) != 0) {
    std::string why = std::string(kDevice) + ": cannot claim the port: " + std::strerror(errno);
    ::close(fd);
    return Fail(why);
  }
  gState.Fd = fd;
  return true;
}

uint8_t SimulatedStatus() {
  uint8_t status = gState.Sim.IdleStatus;
  for (int r = 0; r < kRows; ++r) {
    // Example: Data 0x7F leaves bit 7 low, so row 0 is driven, and a closed sensor 2 (index 1)
    // flips status bit 0x40 of IdleStatus. Flips use XOR, so the same column closed in two driven
    // rows cancels out.
    if (gState.Sim.Data & (0x80 >> r)) continue;  // row not driven
    for (int k = 0; k < kSensorsPerRow; ++k)
      if (gState.Sim.Closed[r * kSensorsPerRow + k]) status ^= static_cast<uint8_t>(0x80 >> k);
  }
  return status;
}

}  // namespace

bool Open() {
  switch (gState.Kind) {
    // A port that is already open is reused and nothing is reported again.
    case TBackendKind::Ppdev: return gState.Fd >= 0 || OpenPpdev();
    case TBackendKind::Simulated: gState.SimulatedOpen = true; return true;
    case TBackendKind::None: return Fail("the machine has no parallel port");
  }
  return false;
}

bool IsOpen() { return gState.Fd >= 0 || gState.SimulatedOpen; }

void WriteData(uint8_t value) {
  // The simulated port records every write, even before Open; the real port drops writes while it
  // is not open.
  if (gState.Kind == TBackendKind::Simulated) {
    gState.Sim.Data = value;
    gState.Sim.Writes.push_back("data " + std::to_string(value));
  } else if (gState.Fd >= 0) {
    ::ioctl(gState.Fd, PPWDATA, &value);
  }
}

void WriteControl(uint8_t value) {
  if (gState.Kind == TBackendKind::Simulated) {
    gState.Sim.Writes.push_back("control " + std::to_string(value));
  } else if (gState.Fd >= 0) {
    // The driver keeps the data lines' direction itself; only the control lines are written.
    ::ioctl(gState.Fd, PPWCONTROL, &value);
  }
}

uint8_t ReadStatus() {
  if (gState.Kind == TBackendKind::Simulated) return SimulatedStatus();
  unsigned char status = 0;
  // With no open descriptor the status reads 0.
  if (gState.Fd >= 0) ::ioctl(gState.Fd, PPRSTATUS, &status);
  return status;
}

void UseSimulatedPort(uint8_t idleStatus) {
  // Resetting first releases any real port, so no descriptor outlives the switch.
  ResetForTests();
  gState.Kind = TBackendKind::Simulated;
  gState.Sim.IdleStatus = idleStatus;
}

void SetSimulatedSwitch(int sensor, bool closed) {
  // Sensors outside 1..32 are ignored.
  if (sensor >= 1 && sensor <= kRows * kSensorsPerRow) gState.Sim.Closed[sensor - 1] = closed;
}

std::vector<std::string> SimulatedPortWrites() { return gState.Sim.Writes; }

void UseNoPort() {
  ResetForTests();
  gState.Kind = TBackendKind::None;
}

void ResetForTests() {
  if (gState.Fd >= 0) {
    ::ioctl(gState.Fd, PPRELEASE);
    ::close(gState.Fd);
  }
  // Replacing the whole state also clears LastWhy, so the next failure is reported again, and sets
  // Kind back to Ppdev.
  gState = TState{};
}

}  // namespace parport
