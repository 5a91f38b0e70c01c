"""The program on a real desktop, timed beside its yardsticks in the same run.

Run by desktop_bench.sh inside a session of its own (tests/desktop/session.bash). Each figure
is printed beside its baseline: the media latency beside paplay of the same file, the other
figures of the program beside those of a second build of it (--vs) when one is given.

  media    key that shows a place -> first sample of the place's sound at the null sink
  first    Enter on the title card of a game chosen afresh from the main prompt -> first sample
           of its first place's sound, a place that also speaks its text; trials some seconds
           apart, so that the sound device has closed for the silence, as a player pauses
  stop     a key or Ctrl+Break while the edited game's program says (FALA) or writes (ESCREVE) a
           text of 3000 words -> the last sample of the text at the null sink, with each voice
           (espeak-ng, the recorded voice, the built-in voice: the settings' engine switched)
  idle     processor time per second while the program waits at the main prompt
  startup  start of the program -> its window mapped, -> the title drawn in it, and -> the
           first sample of the title's speech
  greeting start of the program -> first sample of its greeting, beside the speak tool of the
           build saying the same text with the same settings, in turns: tool A B tool A B ...
  answer   each key of a walk through the main prompt's pop-up menu, the folder chooser, a
           game's title card and twelve slides, the edit menu, its general data form and its
           menu (47 keys) -> first sound of its spoken answer, with each voice: espeak-ng, the
           recorded voice and the built-in voice, the programs in turns within each voice
  run      the given benchmark programs (build/tests/media_bench, effects_time_bench) on the
           session's X server, with sound to the sink
"""

import argparse
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "desktop"))
import soundmonitor  # noqa: E402
import xwatch  # noqa: E402

SESSION = os.environ["SESSION"]
MARKER = os.path.join(SESSION, "marca.wav")


def key(name):
    subprocess.run(["xdotool", "key", name], check=True)


def start(program):
    return subprocess.Popen([program], cwd=SESSION, stdout=subprocess.DEVNULL,
                            stderr=open(os.path.join(SESSION, "stderr.txt"), "ab"))


def stop(proc):
    if proc.poll() is None:
        proc.send_signal(signal.SIGTERM)
        try:
            proc.wait(5)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()


def ms(values):
    got = [v * 1000 for v in values if v is not None]
    lost = len(values) - len(got)
    if not got:
        return "no sample"
    text = "median %6.1f ms  worst %6.1f ms  best %6.1f ms  (n=%d)" % (
        statistics.median(got), max(got), min(got), len(got))
    return text + ("  %d never sounded" % lost if lost else "")


def busy(on):
    """Every processor busy with a loop of its own, or nothing."""
    if not on:
        return []
    return [subprocess.Popen(["sh", "-c", "while :; do :; done"]) for _ in range(os.cpu_count())]


def calm(monitor, seconds=0.6):
    monitor.quiet_for(seconds)


def paplay_marker(monitor):
    """The baseline: paplay of the marker through the same server, from its start."""
    t = time.monotonic()
    player = subprocess.Popen(["paplay", MARKER])
    onset = monitor.first_after(t, "marker", 25)
    player.wait()
    return onset


def report(what, program, brelvin, paplay):
    print("%-6s %-40s %s" % (what, program, ms(brelvin)))
    print("%-6s %-40s %s" % (what, "paplay (same moments)", ms(paplay)))
    sys.stdout.flush()


def media(args, monitor):
    """Per program: the place keys and, between them, paplay of the same file."""
    for program in args.programs:
        proc = start(program)
        monitor.first_after(time.monotonic() - 1, "any", 15)  # the title
        calm(monitor, 1.0)
        for k in ["j", "Return"]:  # play; the first game folder (its only game file is taken)
            key(k)
            time.sleep(0.5)
            calm(monitor, 1.0)
        brelvin, paplay = [], []
        for i in range(args.runs):
            time.sleep(0.3)
            calm(monitor)
            t = time.monotonic()
            key("Return")  # the title card, then the empty answer of each place
            brelvin.append(monitor.first_after(t, "marker", 25))
            time.sleep(0.3)
            calm(monitor)
            paplay.append(paplay_marker(monitor))
        stop(proc)
        report("media", program, brelvin, paplay)


# Silence before each trial of "first": longer than the sound device stays open in silence.
FIRST_GAP_S = 3.5


def spoken(monitor, after, timeout=15):
    """Waits for a sound that begins after that moment, then for the quiet after it."""
    monitor.first_after(after, "any", timeout)
    calm(monitor)


def first(args, monitor):
    """Per program: each trial chooses the game from the main prompt, waits in silence on its
    title card, then takes the first place; paplay of the same file after the same silence."""
    for program in args.programs:
        proc = start(program)
        spoken(monitor, time.monotonic() - 1)  # the title
        brelvin, paplay = [], []
        for i in range(args.runs):
            t = time.monotonic()
            key("j")  # play: the only game folder is offered
            spoken(monitor, t)
            t = time.monotonic()
            key("Return")  # its only game file is taken: the title card speaks
            spoken(monitor, t)
            calm(monitor, FIRST_GAP_S)
            t = time.monotonic()
            key("Return")
            brelvin.append(monitor.first_after(t, "marker", 25))
            spoken(monitor, t)  # the place's sound and text
            t = time.monotonic()
            key("Return")  # the empty answer: the place ends the game, which says so
            spoken(monitor, t)
            t = time.monotonic()
            key("Return")  # back at the main prompt
            spoken(monitor, t, 3)
            calm(monitor, FIRST_GAP_S)
            paplay.append(paplay_marker(monitor))
        stop(proc)
        report("first", program, brelvin, paplay)


INI = os.path.join(os.environ.get("BRELVIN_ROOT", ""), "c", "windows", "HALVUM.INI")
VOICES = {"espeak-ng": {}, "recorded": {"SAPI": "NAO"}, "built-in": {"TIPOSAPI": "3"}}
STOP_ROWS = [("fala A", "ctrl+Pause"), ("fala A", "Return"),
             ("escreve A", "ctrl+Pause"), ("escreve A", "Return")]
# The game's program: a text of 3000 words, the command, then two silent key reads.
STOP_PROGRAM = ['seja A ""', "repete B 3000", 'concatena A "palavra "', "fim repete", None,
                "le mudo B &", "le mudo B &"]


def set_voice(settings, original):
    """The settings file as installed, with the voice's keys set."""
    lines = []
    for line in original.split(b"\r\n"):
        name = line.split(b"=", 1)[0].decode("latin-1")
        lines.append(("%s=%s" % (name, settings[name])).encode() if name in settings else line)
    with open(INI, "wb") as f:
        f.write(b"\r\n".join(lines))


def stop_trial(monitor, program_file, command, stop_key):
    """From the edit menu: plays the game, stops its text after two seconds of it; the seconds
    from the key to the text's last sample, then back at the edit menu."""
    with open(program_file, "wb") as f:
        f.write("\r\n".join(command if line is None else line for line in STOP_PROGRAM).encode())
    t = time.monotonic()
    key("x")
    monitor.first_after(t, "any", 30)
    time.sleep(2)
    t = time.monotonic()
    key(stop_key)
    calm(monitor, 1.0)
    end = max(0.0, monitor.last_sound() - t)
    if stop_key != "ctrl+Pause":
        key("ctrl+Pause")  # ends the program's second key read
        calm(monitor, 1.0)
    return end


def stopping(args, monitor):
    """Per program and voice: the rows of what the program does and what stops it, a trial of
    each in turn."""
    with open(INI, "rb") as f:
        original = f.read()
    program_file = os.path.join(os.environ["BRELVIN_ROOT"], "c", "jogos", "marcas", "marcas.pro")
    for program in args.programs:
        for voice, settings in VOICES.items():
            set_voice(settings, original)
            proc = start(program)
            spoken(monitor, time.monotonic() - 1)  # the title
            for k in ["e", "Return", "d", "End", "X", "Escape", "s"]:  # edit it, with a change
                key(k)
                time.sleep(0.3)
                calm(monitor, 1.0)
            ends = {row: [] for row in STOP_ROWS}
            for _ in range(args.runs):
                for row in STOP_ROWS:
                    ends[row].append(stop_trial(monitor, program_file, *row))
            stop(proc)
            for (command, stop_key), got in ends.items():
                print("stop   %-28s %-9s %-10s %-10s %s" % (program, voice, command, stop_key, ms(got)))
                sys.stdout.flush()
    set_voice({}, original)


def cpu_seconds(pid):
    """Time on a processor of every thread of the process, in nanoseconds' precision."""
    total = 0
    for task in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/schedstat" % (pid, task)) as f:
                total += int(f.read().split()[0])
        except OSError:
            pass  # a thread that ended meanwhile
    return total / 1e9


def idle(args, monitor):
    """The programs side by side at the main prompt, measured over the same seconds."""
    procs = []
    for program in args.programs:
        procs.append(start(program))
        monitor.first_after(time.monotonic() - 1, "any", 15)
        calm(monitor, 1.5)
    time.sleep(2)
    before = [cpu_seconds(p.pid) for p in procs]
    t = time.monotonic()
    time.sleep(args.seconds)
    span = time.monotonic() - t
    after = [cpu_seconds(p.pid) for p in procs]
    for program, p, b, a in zip(args.programs, procs, before, after):
        print("idle   %-40s %.3f%% of a core over %.0f s" % (program, 100 * (a - b) / span, span))
        stop(p)


def startup(args, monitor, windows):
    """The programs in turn: A B A B ..."""
    mapped = {p: [] for p in args.programs}
    painted = {p: [] for p in args.programs}
    sounded = {p: [] for p in args.programs}
    for _ in range(args.runs):
        for program in args.programs:
            calm(monitor, 0.5)
            windows.forget()
            t = time.monotonic()
            proc = start(program)
            mapped[program].append(windows.first_map_after(t))
            painted[program].append(windows.first_paint_after(t))
            sounded[program].append(monitor.first_after(t, "any", 15))
            time.sleep(0.2)
            stop(proc)
            time.sleep(0.3)
    for program in args.programs:
        print("start  %-40s window  %s" % (program, ms(mapped[program])))
        print("start  %-40s title   %s" % (program, ms(painted[program])))
        print("start  %-40s speech  %s" % (program, ms(sounded[program])))


# The program's greeting, as the speak tool is to say it.
GREETING = "Brelvin - editor de jogos educacionais"


def greeting(args, monitor):
    speak = os.path.join(os.environ["BRELVIN_BUILD"], "tools", "speak", "speak")
    onsets = {p: [] for p in [speak] + args.programs}
    for _ in range(args.runs):
        for program in onsets:
            calm(monitor, 0.5)
            t = time.monotonic()
            if program == speak:
                proc = subprocess.Popen([speak, GREETING], cwd=SESSION, stdout=subprocess.DEVNULL)
            else:
                proc = start(program)
            onsets[program].append(monitor.first_after(t, "any", 15))
            calm(monitor, 0.3)  # the greeting said to its first pause
            stop(proc)
    for program, got in onsets.items():
        print("greet  %-40s %s" % ("speak tool (same text)" if program == speak else program, ms(got)))


# The settings that choose each voice of "answer".
VOICES = [("espeak-ng", {"SAPI": "SIM", "TIPOSAPI": "5"}),
          ("recorded", {"SAPI": "NAO"}),
          ("built-in", {"SAPI": "SIM", "TIPOSAPI": "3"})]
# The walk of "answer", from the main prompt back to it; each key is answered in speech. The
# folders are animais, cores, frutas and marcas, each with the same game.
ANSWER_KEYS = (
    ["Down", "Down", "Down", "Up", "Up"]  # the main prompt's menu: Jogar Criar Editar Criar Jogar
    + ["Return", "Down", "Down", "Down", "Up"]  # Jogar: the folder chooser, to frutas
    + ["Return", "Return"]  # its title card, the first slide
    + ["Return"] * 11 + ["Left", "Home", "End", "Prior", "Next"]  # the twelve slides
    + ["Escape", "s", "Return"]  # "Confirma fim?", the end of the game, the main prompt
    + ["e", "Down", "Return"]  # edit cores: the edit menu
    + ["d", "Down", "Down", "Down", "Up", "Up", "Escape", "n"]  # the general data form
    + ["Down", "Down", "Up", "Escape", "s"])  # the edit menu's menu; "Confirma fim?" saves


def set_settings(values):
    """The settings file's keys given new values, the file kept as the program reads it."""
    path = os.path.join(os.environ["BRELVIN_ROOT"], "c", "windows", "HALVUM.INI")
    with open(path, "rb") as f:
        text = f.read()
    for name, value in values.items():
        text = re.sub(rb"(?m)^" + name.encode() + rb"=.*\r$", name.encode() + b"=" +
                      value.encode() + b"\r", text, count=1)
    with open(path, "wb") as f:
        f.write(text)


def answer(args, monitor):
    """Per walk, each voice in turn and within it each program in turn, each walking the keys
    from a fresh copy of the games; before each key the last answer has ended."""
    games = os.path.join(os.environ["BRELVIN_ROOT"], "c", "jogos")
    onsets = {(v, p): [] for v, _ in VOICES for p in args.programs}
    for _ in range(args.runs or 1):
        for voice, settings in VOICES:
            set_settings(settings)
            for program in args.programs:
                shutil.rmtree(games)
                shutil.copytree(os.path.join(SESSION, "jogos"), games)
                proc = start(program)
                spoken(monitor, time.monotonic() - 1)  # the title and the main prompt
                calm(monitor, 1.0)
                for i, name in enumerate(ANSWER_KEYS):
                    t = time.monotonic()
                    key(name)
                    onsets[voice, program].append((monitor.first_after(t, "any", 10), i + 1, name))
                    calm(monitor, 1.0)
                stop(proc)
    for (voice, program), got in onsets.items():
        if args.keys:
            print("keys   %-9s %-40s %s" % (voice, program, " ".join(
                "%d:%s=%s" % (i, name, "-" if o is None else "%.0f" % (o * 1000)) for o, i, name in got)))
        late = max((o for o in got if o[0] is not None), default=None)
        print("answer %-9s %-40s %s%s" % (voice, program, ms([o[0] for o in got]),
                                            "  worst at key %d (%s)" % late[1:] if late else ""))


def run(args):
    for program in args.programs:
        print("run %s" % program)
        sys.stdout.flush()
        subprocess.run([program], cwd=SESSION, check=False,
                       env=dict(os.environ, SDL_VIDEODRIVER="x11"))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("what", choices=["media", "first", "stop", "idle", "startup", "greeting",
                                         "answer", "run"])
    parser.add_argument("programs", nargs="+")
    parser.add_argument("--runs", type=int, help="trials (20), walks for answer (1)")
    parser.add_argument("--seconds", type=float, default=20)
    parser.add_argument("--keys", action="store_true", help="answer: each key's figure too")
    parser.add_argument("--busy", action="store_true", help="every processor busy meanwhile")
    args = parser.parse_args()
    if args.runs is None and args.what != "answer":
        args.runs = 20
    soundmonitor.marker_wave(MARKER)
    monitor = soundmonitor.SoundMonitor()
    windows = xwatch.MapWatch()
    load = busy(args.busy)
    with open("/proc/loadavg") as f:
        print("load before: %s (%d processors)%s" % (f.read().split(" ")[0], os.cpu_count(),
                                                    "; every processor busy" if args.busy else ""))
    try:
        if args.what == "run":
            run(args)
        elif args.what == "media":
            media(args, monitor)
        elif args.what == "first":
            first(args, monitor)
        elif args.what == "stop":
            stopping(args, monitor)
        elif args.what == "idle":
            idle(args, monitor)
        elif args.what == "answer":
            answer(args, monitor)
        elif args.what == "greeting":
            greeting(args, monitor)
        else:
            startup(args, monitor, windows)
    finally:
        for p in load:
            p.kill()
        monitor.close()
    with open("/proc/loadavg") as f:
        print("load after: %s" % f.read().split(" ")[0])


if __name__ == "__main__":
    main()
