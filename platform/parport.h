// The parallel port, register by register: the data and control registers written, the status
// register read. The real backend is the kernel's ppdev driver on /dev/parport0 (no raw port
// I/O); a simulated port with a matrix of switches stands in for tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace parport {

// Opens and claims the port unless it is open already. False when there is none to use, after
// one line on standard error and a diag line in the test trace saying why (once for each new
// reason, so that a script polling without a port does not flood them).
bool Open();
bool IsOpen();
void WriteData(uint8_t Value);
void WriteControl(uint8_t Value);
uint8_t ReadStatus();

// ---- the simulated port, for tests ----

// A port whose status register reads IdleStatus, except where a closed switch of the sensor
// matrix flips a bit: row r (0..7) is driven while bit 7 - r of the data register is 0, and
// sensor 4r + k (k = 1..4) of a driven row flips status bit 8 - k.
void UseSimulatedPort(uint8_t IdleStatus);
void SetSimulatedSwitch(int Sensor, bool Closed);  // Sensor 1..32
// Every register write so far: "data 127", "control 255".
std::vector<std::string> SimulatedPortWrites();
// As if the machine had no parallel port.
void UseNoPort();

void ResetForTests();  // closes the port; back to the real backend

}  // namespace parport
