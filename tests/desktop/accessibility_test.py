"""The calculator as a screen reader meets it, through the accessibility bus.

Run by accessibility_test.sh inside a D-Bus session on its own X screen:
finds the window and its fields by role and name, fills the fields through
the editable-text interface, presses the button through its action, reads
the results through the text interface, and meets the exception display
and the math-error notices as the alerts they are, dismissing each through
its OK button's action. Closes the window with Alt+F4 at the end.

Usage: /usr/bin/python3 accessibility_test.py TURBCALC OUTDIR
"""

import os
import subprocess
import sys
import time

import pyatspi
from gi.repository import Atspi, GLib

TITLE = "湍流系数计算"
INPUTS = ["平均流速 V", "特征长度 L", "运动粘度  viscosity"]
RESULTS = ["湍动能 k", "湍流耗散率  e", "湍流强度  I", "雷诺数  Re"]
BUTTON = "计算"

EMULATOR = os.environ.get("TURBCALC_EMULATOR", "").split()
# What any single wait may take; an emulated program answers more slowly.
WAIT = 30 if EMULATOR else 10


class Failure(Exception):
    pass


class Run:
    def __init__(self, exe, out):
        self.exe = exe
        self.out = out
        self.failures = 0
        self.activated = []  # (role, name, accessible) of window:activate events
        self.process = None
        self.app = None

    # -- checks and waits

    def check(self, what, expected, got):
        if expected == got:
            print(f"ok   {what}")
        else:
            print(f"FAIL {what}\n  expected: {expected!r}\n  got:      {got!r}", file=sys.stderr)
            self.failures += 1

    def pump(self):
        context = GLib.MainContext.default()
        while context.iteration(False):
            pass

    def wait_for(self, what, probe):
        """Runs probe (with the events delivered so far) until it gives a
        value, or fails after WAIT seconds."""
        deadline = time.monotonic() + WAIT
        while True:
            self.pump()
            value = probe()
            if value:
                return value
            if self.process.poll() is not None:
                code = self.process.returncode
                raise Failure(f"the program ended ({code}) while waiting for {what}")
            if time.monotonic() > deadline:
                raise Failure(f"no {what} within {WAIT} s")
            time.sleep(0.02)

    def on_activate(self, event):
        source = event.source
        self.activated.append((source.getRoleName(), source.name, source))

    def next_activated(self, what):
        """The next window that the program activated, in order."""
        return self.wait_for(what, lambda: self.activated and self.activated.pop(0))

    # -- the tree

    def descendants(self, root, role=None, name=None):
        found = []
        stack = [root]
        while stack:
            node = stack.pop()
            for child in node:
                if child is None:
                    continue
                role_matches = role is None or child.getRoleName() == role
                if role_matches and (name is None or child.name == name):
                    found.append(child)
                stack.append(child)
        return found

    def only(self, root, role, name):
        found = self.descendants(root, role, name)
        if len(found) != 1:
            raise Failure(f"{len(found)} objects with the role {role!r} and the name {name!r}")
        return found[0]

    def dump(self, node, file, depth=0):
        print(f"{'  ' * depth}{node.getRoleName()!r} {node.name!r}", file=file)
        for child in node:
            if child is not None:
                self.dump(child, file, depth + 1)

    # -- what a screen reader user does

    def press(self, button):
        """Invokes the button's press action.

        Qt's action animates a click: it returns at once and the click
        follows from a timer, so a box that the click opens runs its modal
        loop after the call has been answered, not inside it. An action that
        waited for the box would block the screen reader as well: the call's
        own deadline (set in main) then fails the test.
        """
        action = button.queryAction()
        names = [action.getName(i).lower() for i in range(action.nActions)]
        index = next((i for i, n in enumerate(names) if n in ("press", "click")), None)
        if index is None:
            raise Failure(f"{button.name!r} offers no press action, only {names}")
        if not action.doAction(index):
            raise Failure(f"the press action of {button.name!r} was refused")

    def set_text(self, field, text):
        if not field.queryEditableText().setTextContents(text):
            raise Failure(f"the text of {field.name!r} could not be set")

    def text(self, field):
        return field.queryText().getText(0, -1)

    def box_text(self, box):
        """What the box says: the names of its labels, the text of its text area."""
        parts = [label.name for label in self.descendants(box, "label") if label.name]
        parts += [self.text(area) for area in self.descendants(box, "text")]
        return "\n".join(parts)

    def expect_box(self, what, caption, message):
        """The next window the program activates, other than the main window
        again, is an alert with the caption and the message; dismissed
        through its OK button."""
        role, name, box = ("frame", TITLE, None)
        while (role, name) == ("frame", TITLE):
            role, name, box = self.next_activated(f"alert ({what})")
        self.check(f"{what}: an alert opens", "alert", role)
        self.check(f"{what}: caption", caption, name)
        self.check(f"{what}: text", message, self.box_text(box))
        self.press(self.only(box, "push button", "OK"))

    def expect_window_back(self, what):
        role, name, _ = self.next_activated(f"window activated after {what}")
        self.check(f"{what}: the window is active again", ("frame", TITLE), (role, name))

    # -- the run

    def start(self):
        env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        command = [self.exe]
        if EMULATOR:
            command = EMULATOR + ["-0", self.exe, self.exe]
        log = open(os.path.join(self.out, "program-output.log"), "w")
        self.process = subprocess.Popen(command, env=env, stdout=log, stderr=subprocess.STDOUT)

        def find_app():
            for app in pyatspi.Registry.getDesktop(0):
                try:
                    if app is not None and app.get_process_id() == self.process.pid:
                        return app
                except GLib.Error:
                    pass  # an application that just went away
            return None

        self.app = self.wait_for("application on the accessibility bus", find_app)
        exe_name = os.path.basename(self.exe)
        self.check("application name", exe_name, self.app.name)

    def run(self):
        exe_name = os.path.basename(self.exe)
        stem = exe_name.split(".")[0]
        app_title = stem[:1] + stem[1:].lower()

        self.start()
        # What a screen reader announces on opening: the window activated,
        # as a frame with its title.
        self.expect_window_back("opening")
        frame = self.only(self.app, "frame", TITLE)
        with open(os.path.join(self.out, "tree.txt"), "w") as tree:
            self.dump(self.app, tree)
        inputs = [self.only(frame, "text", name) for name in INPUTS]
        results = [self.only(frame, "text", name) for name in RESULTS]
        button = self.only(frame, "push button", BUTTON)
        print("ok   window, fields and button found by role and name")

        def calculate(what, v, l, nu, expected):
            for field, text in zip(inputs, (v, l, nu)):
                self.set_text(field, text)
            self.check(f"{what}: inputs set", [v, l, nu], [self.text(f) for f in inputs])
            # Emptied first: the results are all there once all four show.
            for field in results:
                self.set_text(field, "")
            self.press(button)

            def shown():
                texts = [self.text(f) for f in results]
                return all(texts) and texts

            got = self.wait_for(f"results of {what}", shown)
            for label, want, text in zip(RESULTS, expected, got):
                if want is not None:
                    self.check(f"{what}: {label}", want, text)

        calculate("1, 1, 1", "1", "1", "1",
                  ["0.0383999980986118", "0.00123645609710366", "0.159999996423721", "1"])
        calculate("2.5, 0.1, 1.5e-5", "2.5", "0.1", "1.5e-5",
                  [None, None, "0.0474666841328144", "16666.66796875"])

        # A text that is no number: the exception display, captioned with
        # the application title; the results stay as they were.
        self.set_text(inputs[0], "abc")
        self.press(button)
        self.expect_box("abc", app_title, "'abc' is not a valid floating point value.")
        self.expect_window_back("the exception display")
        self.check("abc: results unchanged", ["0.0474666841328144", "16666.66796875"],
                   [self.text(results[2]), self.text(results[3])])

        # A message too long for a message box's label: the stop box of
        # its own, an alert too, with the whole text in its text area.
        long_input = "a" * 3000
        self.set_text(inputs[0], long_input)
        self.press(button)
        self.expect_box("3000 characters", app_title,
                        f"'{long_input}' is not a valid floating point value.")
        self.expect_window_back("the long message")

        # "-1": two notices in a row, captioned with the file name, then
        # the results.
        for field, text in zip(inputs, ("-1", "1", "1")):
            self.set_text(field, text)
        self.press(button)
        self.expect_box("-1: first notice", exe_name, "pow: DOMAIN error")
        self.expect_box("-1: second notice", exe_name, "pow: OVERFLOW error")
        self.expect_window_back("the notices")
        self.check("-1: results", ["NAN", "INF", "NAN", "-1"], [self.text(f) for f in results])

        self.close()

    def close(self):
        """Alt+F4 on the window, as a user closes it: the program ends with 0."""
        pid = str(self.process.pid)
        search = ["xdotool", "search", "--onlyvisible", "--pid", pid, "--name", f"^{TITLE}$"]
        ids = subprocess.run(search, capture_output=True, text=True, timeout=WAIT).stdout.split()
        if len(ids) != 1:
            raise Failure(f"{len(ids)} shown X windows titled {TITLE!r}")
        subprocess.run(["xdotool", "windowactivate", "--sync", ids[0], "key", "alt+F4"],
                       capture_output=True, timeout=WAIT, check=True)
        try:
            self.process.wait(timeout=3 * WAIT)
        except subprocess.TimeoutExpired:
            raise Failure(f"the program did not end within {3 * WAIT} s of Alt+F4") from None
        self.check("exit code after Alt+F4", 0, self.process.returncode)

    def end(self):
        if self.process is not None and self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: accessibility_test.py TURBCALC OUTDIR")
    # Calls to the program wait this long for an answer (and longer in its
    # first seconds), so a call that does not come back fails the test.
    Atspi.set_timeout(WAIT * 1000, 3 * WAIT * 1000)
    run = Run(sys.argv[1], sys.argv[2])
    pyatspi.Registry.registerEventListener(run.on_activate, "window:activate")
    start = time.monotonic()
    try:
        run.run()
    except (Failure, GLib.Error, subprocess.SubprocessError) as error:
        print(f"FAIL: {error}", file=sys.stderr)
        if run.app is not None:
            path = os.path.join(run.out, "failure-tree.txt")
            try:
                with open(path, "w") as tree:
                    run.dump(run.app, tree)
                print(f"the tree at the failure: {path}", file=sys.stderr)
            except GLib.Error:
                pass
        run.failures += 1
    finally:
        run.end()
    print(f"{time.monotonic() - start:.1f} s")
    sys.exit(1 if run.failures else 0)


if __name__ == "__main__":
    main()
