/* The C interface of the built-in voice's synthesizer library (libmbrola.so).
 *
 * Phoneme lines go in ("name duration [position pitch]...", position in percent of the phone,
 * pitch in Hz; ";" starts a comment line), 16-bit signed mono samples come out. Each phone
 * gives exactly duration x rate / 1000 samples (16 per millisecond at the default 16000 Hz);
 * the pitch is piecewise linear between the points given, held before the first and after the
 * last point of an utterance. Samples are ready once the pitch and the next phone are known,
 * and all of them after flush_MBR. An utterance (from a reset or flush to the next flush)
 * lasts at most two minutes: a phone that would make it longer is refused as a syntax error.
 * Only a regular file of at most 256 MiB is opened as a database.
 */
#ifndef BRELVIN_SYNTH_MBROLA_API_H
#define BRELVIN_SYNTH_MBROLA_API_H

#ifdef __cplusplus
extern "C" {
#endif

#define MBR_EXPORT __attribute__((visibility("default")))

/* Error codes (lastError_MBR); init_MBR returns them too. */
enum {
  MBR_ERROR_NONE = 0,
  MBR_ERROR_DATABASE_MISSING = -1, /* the database file cannot be opened */
  MBR_ERROR_DATABASE_FORMAT = -2,  /* the file is not a voice bank of ours */
  MBR_ERROR_SYNTAX = -3,           /* a phoneme line could not be read */
  MBR_ERROR_UNKNOWN_PHONE = -4,    /* a phone the bank does not hold */
  MBR_ERROR_NOT_OPEN = -5,         /* no database is open */
  MBR_ERROR_SAMPLE_TYPE = -6,      /* readtype_MBR with a type it does not know */
  MBR_ERROR_RESOURCES = -7         /* memory ran out; the utterance was dropped */
};

/* Sample types of readtype_MBR. */
enum { MBR_LIN16 = 0, MBR_LIN8 = 1 };

typedef struct MbrPhone MbrPhone;

MBR_EXPORT int init_MBR(const char* databasePath);
/* The rename and clone lists are accepted and ignored: our banks name their own phones. */
MBR_EXPORT int init_rename_MBR(const char* databasePath, const char* renameList,
                               const char* cloneList);
MBR_EXPORT int write_MBR(const char* lines);
MBR_EXPORT int flush_MBR(void);
/* The samples stored, 0 when none are ready; MBR_ERROR_NOT_OPEN with no database open. */
MBR_EXPORT int read_MBR(short* buffer, int wanted);
MBR_EXPORT int readtype_MBR(void* buffer, int wanted, int sampleType);
MBR_EXPORT void close_MBR(void);
MBR_EXPORT int reset_MBR(void);
MBR_EXPORT int lastError_MBR(void);
MBR_EXPORT int lastErrorStr_MBR(char* buffer, int size);
/* In no-error mode a phone the bank does not hold is played as silence of its duration. */
MBR_EXPORT void setNoError_MBR(int noError);
MBR_EXPORT int getNoError_MBR(void);
/* The output rate: phones last duration x rate / 1000 samples; the bank's own rate is 16000. */
MBR_EXPORT void setFreq_MBR(int rate);
MBR_EXPORT int getFreq_MBR(void);
MBR_EXPORT void setVolumeRatio_MBR(float ratio);
MBR_EXPORT float getVolumeRatio_MBR(void);
MBR_EXPORT int getVersion_MBR(char* buffer, int size);
MBR_EXPORT int getDatabaseInfo_MBR(char* buffer, int size, int index);
/* Only the line parser exists; the argument is ignored. */
MBR_EXPORT void setParser_MBR(void* parser);
/* Free-standing phone records (name, duration in ms, pitch points). */
MBR_EXPORT MbrPhone* init_Phone(const char* name, float durationMs);
MBR_EXPORT void reset_Phone(MbrPhone* phone);
MBR_EXPORT void close_Phone(MbrPhone* phone);
MBR_EXPORT int appendf0_Phone(MbrPhone* phone, float position, float hertz);

#ifdef __cplusplus
}
#endif

#endif
