// See fake_mbrola.h.
#include "fake_mbrola.h"

#include <algorithm>
#include <stdexcept>

#include "synth/mbrola_api.h"

namespace {

// The single record shared by every exported function. The test reaches it through
// fake_mbrola_record, sets it up, and reads its log.
fakembrola::TRecord R;

void Log(const std::string& call) { R.calls.push_back(call); }

}  // namespace

extern "C" {

MBR_EXPORT fakembrola::TRecord* fake_mbrola_record() { return &R; }

int init_MBR(const char* databasePath) {
  Log(std::string("init ") + databasePath);
  return R.initResult;
}
// The two extra names are ignored, so this logs the same "init" line.
int init_rename_MBR(const char* databasePath, const char*, const char*) {
  return init_MBR(databasePath);
}
int write_MBR(const char* lines) {
  std::string line(lines);
  Log("write " + line);
  // The error stays until reset_MBR. A throw marker only arms the next read.
  if (!R.errorMarker.empty() && line.find(R.errorMarker) != std::string::npos) R.error = -3;
  if (!R.throwMarker.empty() && line.find(R.throwMarker) != std::string::npos) R.throwNext = true;
  // The samples of each line become ready at once. With the default of 0, every read returns 0.
  R.pending += R.samplesPerLine;
  return 1;
}
int flush_MBR() {
  Log("flush");
  return 1;
}
int read_MBR(short* buffer, int wanted) {
  // The throw comes before any sample is handed out, so pending stays as it was until the next
  // reset.
  if (R.throwNext) {
    R.throwNext = false;
    R.error = -2;
    Log("read throws");
    throw std::runtime_error("read failed");
  }
  // This takes the smallest of the three. For example, wanted 4096, pending 3000 and maxRead 1000
  // give 1000.
  int n = std::min({wanted, R.pending, R.maxRead});
  for (int i = 0; i < n; ++i) {
    // After a reset, silent zeros come first, then the counting values. nextValue is never reset
    // here, so the count continues across utterances.
    if (R.silent > 0) {
      --R.silent;
      buffer[i] = 0;
    } else {
      buffer[i] = short(R.nextValue++);
    }
  }
  R.pending -= n;
  Log("read " + std::to_string(n));
  return n;
}
int readtype_MBR(void*, int, int) { return 0; }
void close_MBR() { Log("close"); }
int reset_MBR() {
  Log("reset");
  R.error = 0;
  R.pending = 0;
  R.silent = R.silentSamples;
  return 1;
}
int lastError_MBR() {
  // Only a nonzero error is logged.
  if (R.error) Log("error " + std::to_string(R.error));
  return R.error;
}
int lastErrorStr_MBR(char* buffer, int size) {
  std::string text = "fake error " + std::to_string(R.error);
  // At most size-1 characters are copied, followed by a terminator. The full length is returned
  // even when the text was cut.
  if (size > 0) buffer[text.copy(buffer, std::size_t(size - 1))] = 0;
  return int(text.size());
}
void setNoError_MBR(int noError) { Log("noerror " + std::to_string(noError)); }
int getNoError_MBR() { return 1; }
void setFreq_MBR(int) {}
int getFreq_MBR() { return 16000; }
void setVolumeRatio_MBR(float) {}
float getVolumeRatio_MBR() { return 1; }
int getVersion_MBR(char* buffer, int size) { return lastErrorStr_MBR(buffer, size); }
int getDatabaseInfo_MBR(char*, int, int) { return 0; }
void setParser_MBR(void*) {}
MbrPhone* init_Phone(const char*, float) { return nullptr; }
void reset_Phone(MbrPhone*) {}
void close_Phone(MbrPhone*) {}
int appendf0_Phone(MbrPhone*, float, float) { return 0; }

}  // extern "C"
