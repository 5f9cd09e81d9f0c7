"""Progress of a long tool on stderr: done/total, time so far and about how long is left.

On a terminal the line is redrawn in place; otherwise (a log, CI) a line is printed at most
every 10 seconds, and at the end."""
import sys
import threading
import time


def duration(seconds):
    seconds = int(round(seconds))
    if seconds < 60:
        return "%ds" % seconds
    if seconds < 3600:
        return "%dm%02ds" % divmod(seconds, 60)
    return "%dh%02dm" % (seconds // 3600, seconds % 3600 // 60)


class Progress:
    def __init__(self, tool, total, unit, stream=None):
        self.tool, self.total, self.unit = tool, total, unit
        self.stream = stream or sys.stderr
        self.tty = self.stream.isatty()
        self.done, self.extra = 0, ""
        self.start = self.last = time.monotonic()
        self.lock = threading.Lock()

    def line(self):
        spent = time.monotonic() - self.start
        text = "%s: %d/%d %s, %s" % (self.tool, self.done, self.total, self.unit, duration(spent))
        if 0 < self.done < self.total:
            text += ", about %s left" % duration(spent / self.done * (self.total - self.done))
        return text + (", " + self.extra if self.extra else "")

    def step(self, n=1, extra=None):
        with self.lock:
            self.done += n
            if extra is not None:
                self.extra = extra
            now = time.monotonic()
            if self.tty:
                print("\r\033[K" + self.line(), end="", file=self.stream, flush=True)
            elif now - self.last >= 10 or self.done >= self.total:
                self.last = now
                print(self.line(), file=self.stream, flush=True)

    def note(self, text, out=None):
        """A line of its own (on stdout unless told) above the progress line."""
        with self.lock:
            if self.tty:
                print("\r\033[K", end="", file=self.stream, flush=True)
            print(text, file=out or sys.stdout, flush=True)
            if self.tty and self.done:
                print(self.line(), end="", file=self.stream, flush=True)

    def finish(self):
        with self.lock:
            if self.tty:
                print("\r\033[K" + self.line(), file=self.stream, flush=True)
