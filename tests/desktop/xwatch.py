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

_x.XGetImage.restype = ctypes.c_void_p
_x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                         ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
_x.XGetGeometry.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_void_p] * 7
_x.XFree.argtypes = [ctypes.c_void_p]

# A window that went meanwhile is no error of ours.
_ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(lambda d, e: 0)
_x.XSetErrorHandler.argtypes = [ctypes.c_void_p]
_x.XSetErrorHandler(ctypes.cast(_ERROR_HANDLER, ctypes.c_void_p))

_SUBSTRUCTURE_NOTIFY = 1 << 19
_MAP_NOTIFY = 19
_Z_PIXMAP = 2


class _XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int)]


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
            if kind == _MAP_NOTIFY and now >= since:
                found = now if found is None else found
                # XMapEvent: type, serial, send_event, display, event, window
                self.mapped = ctypes.c_ulong.from_buffer(self._event, 40).value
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

    def _blue_in(self, window):
        """Whether a strip down the left of the window holds the blue of the title line."""
        root = ctypes.c_ulong()
        x, y = ctypes.c_int(), ctypes.c_int()
        w, h, border, depth = ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint()
        if not _x.XGetGeometry(self._d, window, ctypes.byref(root), ctypes.byref(x),
                               ctypes.byref(y), ctypes.byref(w), ctypes.byref(h),
                               ctypes.byref(border), ctypes.byref(depth)):
            return False
        rows = min(h.value, 120)
        image = _x.XGetImage(self._d, window, 8, 0, 1, rows, 0xFFFFFFFF, _Z_PIXMAP)
        if not image:
            return False
        img = _XImage.from_address(image)
        blue = False
        for row in range(rows):
            b, g, r = (img.data[row * img.bytes_per_line + k] for k in range(3))
            blue = blue or (b > 200 and g < 40 and r < 40)
        _x.XFree(img.data)
        _x.XFree(image)
        return blue

    def first_paint_after(self, since, timeout=10.0):
        """Seconds from since until the mapped window shows the title's blue, or None."""
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            self._drain(since)  # a window mapped again (a new one in its place) counts
            if getattr(self, "mapped", None) and self._blue_in(self.mapped):
                return time.monotonic() - since
            time.sleep(0.003)
        return None

    def forget(self):
        self.mapped = None
        self._drain(float("inf"))

    def close(self):
        _x.XCloseDisplay(self._d)
