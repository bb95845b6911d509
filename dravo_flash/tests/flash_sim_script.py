"""What the chip families' modules of flash-device-sim share: a protocol played as a script (a generator)
that yields how many bytes it needs next and gets them back, for one opening of the port."""


class Lost(Exception):
    """The host said what the module did not expect: it listens to nothing more until the port is closed."""


class ScriptedModule:
    """One opening of the port; `run` is the script."""

    def __init__(self, line):
        self.line = line
        self.active = False
        self.rx = bytearray()
        self.script = self.run()
        self.want = next(self.script)

    def run(self):
        raise NotImplementedError

    def feed(self, data):
        self.rx += data
        try:
            while self.want is not None and len(self.rx) >= self.want:
                chunk = bytes(self.rx[:self.want])
                del self.rx[:self.want]
                self.want = self.script.send(chunk)
        except (Lost, StopIteration):
            self.want = None
        if self.want is None:
            self.rx.clear()

    def purged(self):
        pass

    def idle(self):
        pass

    def close(self):
        pass

    def lost(self, text):
        self.line.error(text)
        raise Lost()
