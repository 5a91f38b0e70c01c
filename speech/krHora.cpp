/*
 * Speaks dates and times by playing recorded word sounds in turn, with numbers turned into words
 * by krlenum. SpeakDate plays the weekday found by WeekdayOf, the day (the first has its own
 * sound), the month and the year; SpeakTime plays the hour in the feminine, then the minutes
 * unless they are zero. The current-date and current-time functions read the console clock and
 * pass it on.
 */
#include "speech/krHora.h"

#include <string>

#include "console/KrCrt.h"
#include "speech/krlenum.h"
#include "speech/krwin.h"

namespace krHora {

namespace {

constexpr const char* kWeekdays[7] = {"Domingo", "Segunda", "Terca", "Quarta",
                                      "Quinta",  "Sexta",   "Sabado"};
constexpr const char* kMonths[12] = {"Janeiro", "Fevereiro", "Marco",    "Abril",
                                     "Maio",    "Junho",     "Julho",    "Agosto",
                                     "Setembro", "Outubro",  "Novembro", "Dezembro"};

void SpeakNumber(int n, bool feminine) {
  std::string words;
  krlenum::NumberToWords(n, words);
  krlenum::SpeakNumberWords(words, feminine);
}

}  // namespace

int WeekdayOf(int day, int month, int year) {
  // Sakamoto's rule for the Gregorian calendar.
  static constexpr int offsets[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  // Any month gives a day of the week: month 0 is the December before, 13 the January after.
  int slot = ((month - 1) % 12 + 12) % 12;
  // Month 0 gives slot 11 and the year goes down by (0-1-11)/12 = -1; month 13 gives slot 0 and
  // the year goes up by 12/12 = 1.
  year += (month - 1 - slot) / 12;
  // January and February count in the year before.
  if (slot < 2) year -= 1;
  int sum = year + year / 4 - year / 100 + year / 400 + offsets[slot] + day % 7;
  return (sum % 7 + 7) % 7;
}

void SpeakDate(uint16_t day, uint16_t month, uint16_t year) {
  krwin::PlaySoundByName(std::string("_") + kWeekdays[WeekdayOf(day, month, year)]);
  if (day == 1) krwin::PlaySoundByName("_primeir");
  else SpeakNumber(day, false);
  krwin::PlaySoundByName("_de");
  // (month + 11) % 12 turns months 1 to 12 into 0 to 11; the sound name is cut to eight
  // characters, so month 2 plays "_Feverei".
  krwin::PlaySoundByName(("_" + std::string(kMonths[(month + 11) % 12])).substr(0, 8));
  krwin::PlaySoundByName("_de");
  if (year >= 2100) {
    // Past 2099 the hundreds matter: the whole year is spoken as a number.
    SpeakNumber(year, false);
    return;
  }
  // 2024 plays 2000, "_e", 24; 2000 plays only 2000; a year before 2000, such as 1999, plays only
  // 99.
  if (year >= 2000) SpeakNumber(2000, false);
  if (year > 2000) krwin::PlaySoundByName("_e");
  if (year % 100 != 0) SpeakNumber(year % 100, false);
}

void SpeakTime(uint16_t hour, uint16_t minute) {
  SpeakNumber(hour, true);
  // Hours 0 and 1 take the singular.
  krwin::PlaySoundByName(hour < 2 ? "_hora" : "_horas");
  if (minute == 0) return;
  SpeakNumber(minute, false);
  krwin::PlaySoundByName(minute < 2 ? "_minuto" : "_minutos");
}

void SpeakCurrentDate() {
  uint16_t year, month, day, weekday;
  KrCrt::GetTodayDate(year, month, day, weekday);
  SpeakDate(day, month, year);
}

void SpeakCurrentTime() {
  uint16_t hour, minute, second, hundredths;
  KrCrt::GetNowTime(hour, minute, second, hundredths);
  SpeakTime(hour, minute);
}

}  // namespace krHora
