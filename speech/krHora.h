// Dates and times in recorded words.
#pragma once

#include <cstdint>

namespace krHora {

void SpeakDate(uint16_t day, uint16_t month, uint16_t year);
void SpeakTime(uint16_t hour, uint16_t minute);
void SpeakCurrentDate();
void SpeakCurrentTime();
// 0 = Sunday to 6 = Saturday.
int WeekdayOf(int day, int month, int year);

}  // namespace krHora
