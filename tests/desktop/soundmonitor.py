"""What the null sink of a test session plays, with the time each sound began.

The monitor of the session's null sink is recorded with parec; each block is stamped with the
monotonic clock when it arrives, and the frames in it are dated backwards from there. A sound
begins at a frame that is loud after at least a tenth of a second of quiet. Two kinds of sound
are told apart: any sound, and the marker, a sound in the left channel alone (speech and the
program's own sounds are the same in both channels).
"""

import array
import os
import struct
import subprocess
import threading
import time
import wave

RATE = 48000
LOUD = 2000           # a sample above this is sound
MARKER_GAP = 10000    # left minus right above this is the marker
QUIET_S = 0.1         # quiet before a new beginning


class SoundMonitor:
    def __init__(self, sink="nulo"):
        self.onsets = {"any": [], "marker": []}
        self._last = {"any": -1.0, "marker": -1.0}
        self._lock = threading.Lock()
        self._proc = subprocess.Popen(
            ["parec", "--raw", "--format=s16le", "--rate=%d" % RATE, "--channels=2",
             "--latency-msec=2", "--process-time-msec=2", "-d", sink + ".monitor"],
            stdout=subprocess.PIPE, bufsize=0)
        self._thread = threading.Thread(target=self._read, daemon=True)
        self._thread.start()

    def _read(self):
        fd = self._proc.stdout.fileno()
        pending = b""
        while True:
            block = os.read(fd, 4096)
            now = time.monotonic()
            if not block:
                return
            data = pending + block
            frames = len(data) // 4
            pending = data[frames * 4:]
            samples = array.array("h", data[:frames * 4])
            if frames == 0 or (max(samples) <= LOUD and min(samples) >= -LOUD):
                continue
            for i in range(frames):
                left, right = samples[2 * i], samples[2 * i + 1]
                loud = abs(left) > LOUD or abs(right) > LOUD
                if not loud:
                    continue
                at = now - (frames - 1 - i) / RATE
                self._note("any", at)
                if left - right > MARKER_GAP or right - left > MARKER_GAP:
                    self._note("marker", at)

    def _note(self, kind, at):
        with self._lock:
            if at - self._last[kind] > QUIET_S:
                self.onsets[kind].append(at)
            self._last[kind] = at

    def first_after(self, start, kind="marker", timeout=10.0):
        """Seconds from start to the first beginning of a sound of that kind after it."""
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            with self._lock:
                later = [t for t in self.onsets[kind] if t >= start]
            if later:
                return later[0] - start
            time.sleep(0.01)
        return None

    def quiet_for(self, seconds, timeout=60.0):
        """Waits until nothing has sounded for that long."""
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            with self._lock:
                last = max(self._last.values())
            if time.monotonic() - last > seconds:
                return True
            time.sleep(0.05)
        return False

    def last_sound(self):
        """When the last loud sample sounded (the monotonic clock), or -1 before any."""
        with self._lock:
            return self._last["any"]

    def close(self):
        self._proc.kill()
        self._proc.wait()


def marker_wave(path, ms=200, rate=48000):
    """A WAV file: a square wave in the left channel only, loud from its first frame."""
    frames = rate * ms // 1000
    data = bytearray()
    for i in range(frames):
        left = 20000 if (i // 50) % 2 == 0 else -20000
        data += struct.pack("<hh", left, 0)
    header = b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVEfmt " + struct.pack(
        "<IHHIIHH", 16, 1, 2, rate, rate * 4, 4, 16) + b"data" + struct.pack("<I", len(data))
    with open(path, "wb") as f:
        f.write(header + bytes(data))


def silent_waves(*paths):
    """WAV files of a tenth of a second of silence, 8-bit 11025 Hz mono as recorded messages
    are: a message recorded so says nothing."""
    for path in paths:
        with wave.open(path, "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(1)
            w.setframerate(11025)
            w.writeframes(bytes([128]) * 1102)
