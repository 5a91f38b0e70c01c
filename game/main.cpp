/*
 * Starts the program by handing control to brelvin::ProgramMain, which never returns.
 */
#include "game/brelvin.h"

int main() { brelvin::ProgramMain(); }
