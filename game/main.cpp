// The program: until the console exists it only proves that the platform starts and ends.
#include "platform/messages.h"

int main() {
  messages::PumpAll();
  return 0;
}
