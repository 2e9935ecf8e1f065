#!/usr/bin/env python3
"""Whole-process timing of opening a QWK packet, as the user waits for it.

From the command `palvex --workdir W PACKET` to the reader window's first
message on the screen, under Xvfb with a window manager (openbox): the clock
starts before the process is started and stops when the reader window is
mapped and its pixels are drawn (read back with XGetImage). Paired in the
same run, run by run, with the floors: a bare Qt Widgets window measured the
same way (bench_bare_window), `unzip` of the same packet, `dd` of its
message file. Prints medians and spread (min-max) of several runs.

With --keys it measures, on the open reader, the next message: an XTest key
press (Right, the next message) to the first changed pixels of the window (a
strip of the rows that change first is polled, the whole window checked once
after each press), paired with the floor: the bare window, in which Right
replaces its text with another message of about 2 KB. With
--search, the text search as the user runs it: K, a word found nowhere,
Enter (an XTest press), until the not-found box shows its own pixels; and
the peak memory (VmHWM of /proc/PID/status) before and after the search.

Usage (a Release build with -DPALVEX_BENCH=ON in BUILD):
    bench/open_to_first_message.py BUILD [--display :73] [--runs 7]
        [--sizes 1000,10000,50000,200000] [--real] [--keys]
"""
import argparse, ctypes, ctypes.util, os, shutil, statistics, subprocess, sys, tempfile, time

# --- a little Xlib through ctypes (no python3-xlib on the machine) -------------------------
X = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11") or "libX11.so.6")
Window = ctypes.c_ulong
X.XOpenDisplay.restype = ctypes.c_void_p
X.XOpenDisplay.argtypes = [ctypes.c_char_p]
X.XDefaultRootWindow.restype = Window
X.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
X.XInternAtom.restype = ctypes.c_ulong
X.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
X.XGetWindowProperty.argtypes = [ctypes.c_void_p, Window, ctypes.c_ulong, ctypes.c_long,
                                 ctypes.c_long, ctypes.c_int, ctypes.c_ulong,
                                 ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_int),
                                 ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong),
                                 ctypes.POINTER(ctypes.c_void_p)]
X.XFree.argtypes = [ctypes.c_void_p]
X.XGetImage.restype = ctypes.c_void_p
X.XGetImage.argtypes = [ctypes.c_void_p, Window, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                        ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
X.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
X.XFlush.argtypes = [ctypes.c_void_p]
X.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
X.XKeysymToKeycode.restype = ctypes.c_ubyte
ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
_ignore_errors = ERROR_HANDLER(lambda d, e: 0)  # a window gone between two calls
X.XSetErrorHandler(_ignore_errors)


class XWindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int),
                ("height", ctypes.c_int), ("border_width", ctypes.c_int), ("depth", ctypes.c_int),
                ("visual", ctypes.c_void_p), ("root", Window), ("c_class", ctypes.c_int),
                ("bit_gravity", ctypes.c_int), ("win_gravity", ctypes.c_int),
                ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int),
                ("colormap", ctypes.c_ulong), ("map_installed", ctypes.c_int),
                ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
                ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int),
                ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]


X.XGetWindowAttributes.argtypes = [ctypes.c_void_p, Window, ctypes.POINTER(XWindowAttributes)]
Xtst = ctypes.cdll.LoadLibrary(ctypes.util.find_library("Xtst") or "libXtst.so.6")
Xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]


class Screen:
    def __init__(self, display):
        self.d = X.XOpenDisplay(display.encode())
        if not self.d:
            raise SystemExit("no display " + display)
        self.root = X.XDefaultRootWindow(self.d)
        self.clients_atom = X.XInternAtom(self.d, b"_NET_CLIENT_LIST", 0)
        self.name_atom = X.XInternAtom(self.d, b"_NET_WM_NAME", 0)
        self.utf8 = X.XInternAtom(self.d, b"UTF8_STRING", 0)

    def _property(self, window, atom, kind, item):
        t, f, n, rest, data = (ctypes.c_ulong(), ctypes.c_int(), ctypes.c_ulong(),
                               ctypes.c_ulong(), ctypes.c_void_p())
        if X.XGetWindowProperty(self.d, window, atom, 0, 1 << 20, 0, kind, ctypes.byref(t),
                                ctypes.byref(f), ctypes.byref(n), ctypes.byref(rest),
                                ctypes.byref(data)) != 0 or not data.value:
            return None
        try:
            return ctypes.string_at(data.value, n.value * item)
        finally:
            X.XFree(data)

    def clients(self):
        raw = self._property(self.root, self.clients_atom, 33, ctypes.sizeof(ctypes.c_ulong))
        if not raw:
            return []
        return list((ctypes.c_ulong * (len(raw) // ctypes.sizeof(ctypes.c_ulong))).from_buffer_copy(raw))

    def title(self, window):
        raw = self._property(window, self.name_atom, self.utf8, 1)
        return raw.decode("utf-8", "replace") if raw else ""

    def viewable(self, window):
        a = XWindowAttributes()
        if not X.XGetWindowAttributes(self.d, window, ctypes.byref(a)):
            return None
        return a if a.map_state == 2 else None

    def pixels(self, window, width, height):
        return self.pixels_at(window, 0, 0, width, height)

    def pixels_at(self, window, x, y, width, height):
        image = X.XGetImage(self.d, window, x, y, width, height, 0xFFFFFFFF, 2)
        if not image:
            return None
        img = XImage.from_address(image)
        data = ctypes.string_at(img.data, img.bytes_per_line * img.height)
        X.XFree(img.data)
        X.XFree(image)
        return data

    def find(self, wanted):
        for w in self.clients():
            if wanted(self.title(w)):
                return w
        return None

    def key(self, keysym):
        code = X.XKeysymToKeycode(self.d, keysym)
        Xtst.XTestFakeKeyEvent(self.d, code, 1, 0)
        Xtst.XTestFakeKeyEvent(self.d, code, 0, 0)
        X.XFlush(self.d)


def drawn(data):
    """A window whose pixels are not all one colour has been painted."""
    if not data:
        return False
    first = data[0:4]
    return data.count(first) * 4 < len(data) * 0.98


def wait_painted(screen, wanted, proc, timeout=120.0, min_width=300, among=None):
    """The client window whose title wanted() accepts once it is viewable and painted (a
    window narrower than min_width, a question box, is not it)."""
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        if proc.poll() is not None:
            raise RuntimeError("the program ended (%d) before its window showed" % proc.returncode)
        w = screen.find(wanted) if among is None else next(
            (c for c in screen.clients() if among(c) and wanted(screen.title(c))), None)
        if w:
            a = screen.viewable(w)
            if a and a.width >= min_width and drawn(screen.pixels(w, a.width, a.height)):
                return w
        time.sleep(0.001)
    raise RuntimeError("no window in %.0f s" % timeout)


def stop(proc):
    proc.kill()
    proc.wait()


def timed_window(screen, env, command, wanted, cwd=None):
    start = time.monotonic()
    proc = subprocess.Popen(command, env=env, cwd=cwd, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    try:
        w = wait_painted(screen, wanted, proc)
        return time.monotonic() - start, proc, w
    except Exception:
        stop(proc)
        raise


def timed(command, **kw):
    start = time.monotonic()
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, **kw)
    return time.monotonic() - start


def control_bbs_name(packet):
    """Line 1 of CONTROL.DAT: the BBS's section in the settings file, in the packet's bytes."""
    out = subprocess.run(["unzip", "-p", "-C", packet, "CONTROL.DAT"], capture_output=True,
                         check=True).stdout
    return out.split(b"\r\n")[0].strip()


def work_dir(parent, packet, bbs, charset, build):
    """A user's working directory: name, directories, archivers and the BBS's set are chosen."""
    work = tempfile.mkdtemp(dir=parent)
    download = os.path.join(work, "lataus")
    os.mkdir(download)
    placed = os.path.join(download, os.path.basename(packet))
    os.link(packet, placed)
    binary = os.path.join(build, "bin")
    with open(os.path.join(work, "PALVEX.INI"), "wb") as ini:
        ini.write(b"[USER]\r\nname=Matti Meik\xe4l\xe4inen\r\nDownload=" + download.encode() +
                  b"\r\nUpload=" + work.encode() + b"\r\nPkUnZip=" +
                  os.path.join(binary, "palvex-unzip").encode() + b"\r\nPkZip=" +
                  os.path.join(binary, "palvex-zip").encode() + b"\r\n\r\n[" + bbs +
                  b"]\r\nCharSet=" + charset + b"\r\n")
    return work, placed


def figure(values):
    values = sorted(values)
    return statistics.median(values), values[0], values[-1]


def show(label, values, unit=1000.0):
    m, lo, hi = figure(values)
    return "%s %8.1f (%6.1f-%6.1f)" % (label, m * unit, lo * unit, hi * unit)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build")
    ap.add_argument("--display", default=":73")
    ap.add_argument("--runs", type=int, default=7)
    ap.add_argument("--sizes", default="1000,10000,50000,200000")
    ap.add_argument("--real", action="store_true", help="also the real-shaped 2000-message packet")
    ap.add_argument("--keys", action="store_true", help="next message: key press to pixels")
    ap.add_argument("--search", action="store_true", help="K search finding nothing, peak memory")
    ap.add_argument("--packets", default=os.path.join(tempfile.gettempdir(), "palvex-bench-packets"))
    args = ap.parse_args()
    build = os.path.abspath(args.build)
    palvex = os.path.join(build, "bin", "palvex")
    bare = os.path.join(build, "bin", "bench_bare_window")
    maker = os.path.join(build, "bin", "bench_make_qwk_packet")

    xvfb = subprocess.Popen(["Xvfb", args.display, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    env = dict(os.environ, DISPLAY=args.display, QT_QPA_PLATFORM="xcb")
    env.pop("QT_QPA_PLATFORM_PLUGIN_PATH", None)
    procs = [xvfb]
    try:
        for _ in range(100):
            if subprocess.run(["xdpyinfo"], env=env, capture_output=True).returncode == 0:
                break
            time.sleep(0.05)
        procs.append(subprocess.Popen(["openbox"], env=env, stdout=subprocess.DEVNULL,
                                      stderr=subprocess.DEVNULL))
        time.sleep(0.7)
        screen = Screen(args.display)
        cases = [(s, s) for s in args.sizes.split(",") if s]
        if args.real:
            cases.insert(0, ("real", "--real"))
        print("whole process, %d runs each, ms: median (min-max)" % args.runs)
        for label, how in cases:
            pdir = os.path.join(args.packets, label)
            found = [f for f in os.listdir(pdir) if f.upper().endswith(".QWK")] if os.path.isdir(pdir) else []
            if found:
                packet = os.path.join(pdir, found[0])
            else:
                os.makedirs(pdir, exist_ok=True)
                packet = subprocess.run([maker, how, pdir], capture_output=True, text=True,
                                        check=True).stdout.split("\t")[0].strip()
            bbs = control_bbs_name(packet)
            # The real-shaped packet is in the PC set (8), the generated ones in ISO (9).
            charset = b"8" if label == "real" else b"9"
            shown_bbs = bbs.decode("cp437" if label == "real" else "latin-1")
            opened, bare_ms, unzip_ms, dd_ms, keys, bare_keys = [], [], [], [], [], []
            searches, peak_before, peak_after = [], [], []
            scratch = tempfile.mkdtemp(prefix="palvex-bench-")
            try:
                for run in range(args.runs):
                    t, proc, bare_window = timed_window(
                        screen, env, [bare] + (["--keys"] if args.keys else []),
                        lambda t: t == "bare window")
                    if args.keys:
                        bare_keys.extend(key_to_pixels(screen, bare_window))
                    stop(proc)
                    bare_ms.append(t)
                    out = tempfile.mkdtemp(dir=scratch)
                    unzip_ms.append(timed(["unzip", "-o", "-qq", packet, "-d", out]))
                    messages = [f for f in os.listdir(out) if f.upper() == "MESSAGES.DAT"][0]
                    dd_ms.append(timed(["dd", "if=" + os.path.join(out, messages), "of=/dev/null",
                                        "bs=1M"]))
                    shutil.rmtree(out)
                    work, placed = work_dir(scratch, packet, bbs, charset, build)
                    t, proc, reader = timed_window(
                        screen, env, [palvex, "--workdir", work, placed],
                        lambda t: t == shown_bbs or t.startswith(shown_bbs + " |"))
                    opened.append(t)
                    if args.keys:
                        keys.extend(key_to_pixels(screen, reader))
                    if args.search:
                        peak_before.append(peak_kb(proc.pid))
                        searches.append(search_not_found(screen, env, proc, reader))
                        peak_after.append(peak_kb(proc.pid))
                    stop(proc)
                    shutil.rmtree(work)
            finally:
                shutil.rmtree(scratch, ignore_errors=True)
            m = statistics.median(opened)
            print("%-6s %s  |%s %s %s | ratio: %.2fx bare, %.2fx unzip" % (
                label, show("open", opened), show(" bare window", bare_ms), show(" unzip", unzip_ms),
                show(" dd", dd_ms), m / statistics.median(bare_ms), m / statistics.median(unzip_ms)))
            if keys:
                print("       next message, key press to pixels: palvex %s | bare window %s | "
                      "ratio %.2fx | a poll: strip %.2f, whole window %.2f" % (
                          show("", keys), show("", bare_keys),
                          statistics.median(keys) / statistics.median(bare_keys),
                          statistics.median(POLLS["strip"]) * 1000,
                          statistics.median(POLLS["whole"]) * 1000))
            if searches:
                print("       K search finding nothing, Enter to the box: %s ms | read of the "
                      "message file (dd) %.1f ms | ratio %.2fx | VmHWM before %s MB, after %s MB" % (
                          show("", searches), statistics.median(dd_ms) * 1000,
                          statistics.median(searches) / statistics.median(dd_ms),
                          show("", peak_before, 1 / 1024.0), show("", peak_after, 1 / 1024.0)))
            sys.stdout.flush()
    finally:
        for p in reversed(procs):
            p.terminate()
            p.wait()


def peak_kb(pid):
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return float(line.split()[1])
    return 0.0


def xdotool(env, *args):
    subprocess.run(["xdotool"] + list(args), env=env, check=True)


def search_not_found(screen, env, proc, reader, word="zyxwvutsr"):
    """Seconds from Enter in the search window to the not-found box's own pixels on the screen.
    Enter is an XTest press from this process: xdotool would first start a process (some
    milliseconds before its press) and keep the polling waiting until it ends (about 20 ms).
    A box that the window manager has mapped shows what lay under it until the program paints
    it, so the box counts as painted from the first poll whose pixels are the ones it keeps."""
    time.sleep(0.3)
    known = set(screen.clients())
    xdotool(env, "windowactivate", "--sync", str(reader))
    xdotool(env, "key", "k")
    end = time.monotonic() + 10
    dialog = None
    while dialog is None and time.monotonic() < end:
        new = [w for w in screen.clients() if w not in known and screen.viewable(w)]
        dialog = new[0] if new else None
        time.sleep(0.01)
    if dialog is None:
        raise RuntimeError("no search window")
    time.sleep(0.2)
    xdotool(env, "type", "--delay", "5", word)
    time.sleep(0.2)
    known = set(screen.clients())
    start = time.monotonic()
    screen.key(0xff0d)  # Return: the search
    box = None
    while box is None:
        if proc.poll() is not None or time.monotonic() - start > 120:
            raise RuntimeError("no not-found box")
        box = next((w for w in screen.clients() if w not in known and screen.viewable(w)), None)
        time.sleep(0.0005)  # the X server serves the program too
    polls, pixels = [], None
    until = time.monotonic() + 0.5
    while time.monotonic() < until:
        a = screen.viewable(box)
        pixels = screen.pixels(box, a.width, a.height) if a else None
        polls.append((time.monotonic(), (a.width, a.height, hash(pixels)) if a else None))
        time.sleep(0.0005)
    final = polls[-1][1]
    if final is None or not drawn(pixels):
        raise RuntimeError("the not-found box was not painted")
    painted = polls[-1][0]
    for at, seen in reversed(polls):
        if seen != final:
            break
        painted = at
    xdotool(env, "key", "Return")  # the box closes
    time.sleep(0.2)
    return painted - start


def changed_rows(before, after, height):
    """The rows of two images of one window whose pixels differ."""
    if not before or not after or len(before) != len(after):
        return set()
    line = len(before) // height
    return {y for y in range(height) if before[y * line:(y + 1) * line] != after[y * line:(y + 1) * line]}


def settled(screen, window, a, before, timeout=2.0):
    """The window's pixels once they differ from before and stay so for a moment."""
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        now = screen.pixels(window, a.width, a.height)
        if now != before:
            time.sleep(0.1)
            return screen.pixels(window, a.width, a.height)
        time.sleep(0.002)
    return before


def first_strip(screen, window, a, presses=2, rows=12):
    """Where a press of Right changes the window first: the topmost band of rows that every
    one of a few presses changed (the message-number panel, the body's first line). Qt puts
    a changed region on the screen top band first, so the strip shows the first changed
    pixels; polling it costs a fraction of a whole-window read."""
    common = None
    before = screen.pixels(window, a.width, a.height)
    for _ in range(presses):
        screen.key(0xff53)
        after = settled(screen, window, a, before)
        rows_changed = changed_rows(before, after, a.height)
        common = rows_changed if common is None else common & rows_changed
        before = after
    if not common:
        raise RuntimeError("Right changed no row of the window every time")
    top = min(common)
    rows = min(rows, a.height - top)
    # A blinking caret in the strip changes it with no key: the strip starts right of it.
    left = 0
    still = screen.pixels_at(window, 0, top, a.width, rows)
    end = time.monotonic() + 1.2
    while time.monotonic() < end:
        now = screen.pixels_at(window, 0, top, a.width, rows)
        if now != still:
            line = len(now) // rows
            for y in range(rows):
                for x in range(a.width):
                    if now[y * line + 4 * x:y * line + 4 * x + 4] != still[y * line + 4 * x:y * line + 4 * x + 4]:
                        left = max(left, x + 1)
        time.sleep(0.02)
    if left >= a.width - 8:
        raise RuntimeError("the strip changes with no key")
    return left, top, rows


def poll_cost(screen, window, a, left, top, rows, n=200):
    """Seconds one poll of the strip takes, and one of the whole window (medians)."""
    strip, whole = [], []
    for _ in range(n):
        t = time.monotonic()
        screen.pixels_at(window, left, top, a.width - left, rows)
        strip.append(time.monotonic() - t)
    for _ in range(n // 10):
        t = time.monotonic()
        screen.pixels(window, a.width, a.height)
        whole.append(time.monotonic() - t)
    return statistics.median(strip), statistics.median(whole)


POLLS = {"strip": [], "whole": []}


def key_to_pixels(screen, window, presses=20):
    """Seconds from each XTest press of Right (next message) to the first changed pixels of
    the window: a strip of the rows a press changes first is polled; after each press the
    whole window is checked once to have changed (a press that changed nothing, or the
    window but not the strip, is not counted and is reported)."""
    a = screen.viewable(window)
    time.sleep(0.3)
    left, top, rows = first_strip(screen, window, a)
    strip_cost, whole_cost = poll_cost(screen, window, a, left, top, rows)
    POLLS["strip"].append(strip_cost)
    POLLS["whole"].append(whole_cost)
    times, missed = [], 0
    for _ in range(presses):
        time.sleep(0.05)
        whole_before = screen.pixels(window, a.width, a.height)
        before = screen.pixels_at(window, left, top, a.width - left, rows)
        start = time.monotonic()
        screen.key(0xff53)  # Right: the next message
        took = None
        while time.monotonic() - start < 2.0:
            if screen.pixels_at(window, left, top, a.width - left, rows) != before:
                took = time.monotonic() - start
                break
        time.sleep(0.05)
        if took is None or screen.pixels(window, a.width, a.height) == whole_before:
            missed += 1
        else:
            times.append(took)
    if missed:
        print("       (%d of %d presses did not change the strip and the window)" % (missed, presses))
    return times


if __name__ == "__main__":
    main()
