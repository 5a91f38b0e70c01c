"""When a top-level window is mapped on the session's X server (libX11 through ctypes)."""

import ctypes
import ctypes.util
import select
import time

_x = ctypes.CDLL(ctypes.util.find_library("X11"))
_x.XOpenDisplay.restype = ctypes.c_void_p
_x.XOpenDisplay.argtypes = [ctypes.c_char_p]
_x.XDefaultRootWindow.restype = ctypes.c_ulong
_x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
_x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
_x.XConnectionNumber.argtypes = [ctypes.c_void_p]
_x.XPending.argtypes = [ctypes.c_void_p]
_x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
_x.XFlush.argtypes = [ctypes.c_void_p]
_x.XCloseDisplay.argtypes = [ctypes.c_void_p]

_SUBSTRUCTURE_NOTIFY = 1 << 19
_MAP_NOTIFY = 19


class MapWatch:
    """Notes the time of every window mapped as a child of the root (a frame or a window)."""

    def __init__(self):
        self._d = _x.XOpenDisplay(None)
        if not self._d:
            raise RuntimeError("cannot open the X display")
        _x.XSelectInput(self._d, _x.XDefaultRootWindow(self._d), _SUBSTRUCTURE_NOTIFY)
        _x.XFlush(self._d)
        self._fd = _x.XConnectionNumber(self._d)
        self._event = ctypes.create_string_buffer(192)

    def _drain(self, since):
        found = None
        while _x.XPending(self._d):
            _x.XNextEvent(self._d, self._event)
            now = time.monotonic()
            kind = ctypes.c_int.from_buffer(self._event).value
            if kind == _MAP_NOTIFY and found is None and now >= since:
                found = now
        return found

    def first_map_after(self, since, timeout=10.0):
        """Seconds from since to the first map after it, or None."""
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            found = self._drain(since)
            if found is not None:
                return found - since
            select.select([self._fd], [], [], 0.005)
        return None

    def forget(self):
        self._drain(float("inf"))

    def close(self):
        _x.XCloseDisplay(self._d)
