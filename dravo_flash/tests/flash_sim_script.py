"""What the chip families' modules of flash-device-sim share: a protocol played as a script (a generator)
that yields how many bytes it needs next and gets them back, for one opening of the port, and the maker's
boot-frame loader that HD8xx0 and STA8100 modules both speak."""

import struct
import zlib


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


UNSET = object()  # an answer whose fault is still to be looked up
MEANT = object()  # bytes due when the module meant them to go out
STATUS_REFUSED = 1
NOISE = bytes([0x00, 0x3C, 0xFF, 0x13])  # no frame start among them

FIRST_HOST_WORD = bytes([0x09, 0x13, 0x56, 0x4E])
FIRST_MODULE_WORD = bytes([0x4D, 0x3A, 0xFC, 0xAA])
SECOND_HOST_WORD = bytes([0x04, 0xA5, 0x03, 0x12])
SECOND_MODULE_WORD = bytes([0xA0, 0x5B, 0xFD, 0x55])
ADDRESS, INFORMATION, DATA, RESTART = 0x01, 0x02, 0x04, 0xE1


class Delivery:
    """Bytes the module wrote: when they went out, and the earliest they can have become readable on the flasher's
    side, `not_before`."""

    def __init__(self):
        self.written = None
        self.not_before = None

    def then(self, gap):
        """When bytes meant `gap` seconds after these are due on the flasher's side, counted from the earliest these
        can have been there: the flasher's wait for them may start then, and a busy machine may have kept the module
        from seeing when they came (or bytes still waiting there hid it), so a later part that cannot be timed from
        these counts as late. None where these never went out."""
        return None if self.not_before is None else self.not_before + gap


class BootFrameLoader:
    """The maker's boot-frame loader, for a ScriptedModule: the sync words, then frames AA class id length(2)
    payload CRC-32(4) 55 (address 01, information 02, start, blocks 04 numbered from 0, restart E1), each
    answered by 14 bytes AA class id 00 04 class id 00 status CRC-32 55. The module names its classes in
    `loader_classes` (class: address, start id, file for the image, whether it restarts) and judges the
    information payload in `information_ok`.

    Faults: sync (doubled: 4D 4D 3A FC AA; halves: 4D 3A now, FC AA at the next answer), sync2 (wrong), and
    address, info, start, block, restart (status:N, end: last byte 0x54, long: length 5, crc; wrong, short)."""

    loader_classes = {}
    half_pending = None

    def information_ok(self, cls, payload):
        raise NotImplementedError

    def answer(self, step, data, fault=UNSET):
        fault = self.line.fault_for(step) if fault is UNSET else fault
        action = fault.action if fault else None
        if action == "wrong":
            data = data[:8] + bytes([data[8] ^ 0xFF, data[9]]) + data[10:] if len(data) >= 10 else \
                bytes([data[0] ^ 0xFF]) + data[1:]
        elif action == "short":
            data = data[:-1]
        self.line.deliver(fault, data, NOISE)

    def save(self, path, data):
        if path:
            with open(path, "wb") as output:
                output.write(data)

    def first_word(self):
        # Every first word is answered, also those the host wrote before it read the answer to an earlier one.
        rest = yield 3
        if rest != FIRST_HOST_WORD[1:]:
            self.lost(f"sync word 09 {rest.hex(' ')}")
        fault = self.line.fault_for("sync")
        action = fault.action if fault else None
        if self.half_pending:
            word, self.half_pending = self.half_pending, None
        elif action == "doubled":
            word = FIRST_MODULE_WORD[:1] + FIRST_MODULE_WORD
        elif action == "halves":
            word, self.half_pending = FIRST_MODULE_WORD[:2], FIRST_MODULE_WORD[2:]
        else:
            word = FIRST_MODULE_WORD
        self.line.deliver(fault, word, NOISE)

    def second_word(self):
        rest = yield 3
        if rest != SECOND_HOST_WORD[1:]:
            self.lost(f"sync word 04 {rest.hex(' ')}")
        fault = self.line.fault_for("sync2")
        self.line.deliver(fault, SECOND_MODULE_WORD[:-1] + b"\x54" if fault and fault.action == "wrong"
                          else SECOND_MODULE_WORD, NOISE)
        self.line.event("sync")

    def boot_frame(self):
        header = yield 4
        cls, ident, length = header[0], header[1], struct.unpack(">H", header[2:4])[0]
        rest = yield length + 5
        payload, crc, end = rest[:length], struct.unpack(">I", rest[length:length + 4])[0], rest[-1]
        if end != 0x55 or zlib.crc32(header + payload) != crc:
            self.lost(f"boot frame {cls:02X} {ident:02X}: check failed")
        if cls not in self.loader_classes:
            self.lost(f"boot frame class {cls}")
        address, start_id, _, restarts = self.loader_classes[cls]
        loads = self.__dict__.setdefault("loads", {})
        load = loads.setdefault(cls, {"started": False, "info": None, "image": bytearray(), "next": 0})
        if ident == ADDRESS:
            sent = struct.unpack(">I", payload)[0]
            self.line.event(f"address {cls} 0x{sent:08X}")
            if sent != address:
                self.line.error(f"address 0x{sent:08X} for class {cls}")
            self.reply("address", cls, ident)
        elif ident == INFORMATION:
            size, image_crc = struct.unpack(">II", payload[:8])
            load.update(info=(size, image_crc), image=bytearray(), next=0)
            self.line.event(f"info {cls} size={size} crc=0x{image_crc:08X} bytes={len(payload)}")
            if not self.information_ok(cls, payload):
                self.line.error(f"information {payload.hex(' ')}")
            self.reply("info", cls, ident)
        elif ident == start_id:
            load["started"] = True
            self.line.event(f"start {cls}")
            self.reply("start", cls, ident)
        elif ident == DATA:
            self.reply("block", cls, ident, self.block(cls, load, payload))
        elif ident == RESTART and restarts:
            self.line.event(f"restart {cls}")
            self.reply("restart", cls, ident)
        else:
            self.lost(f"boot frame {cls:02X} {ident:02X}")

    def block(self, cls, load, payload):
        if not load["started"] or load["info"] is None:
            self.line.error("block before the start and the information")
            return STATUS_REFUSED
        number, data = struct.unpack(">I", payload[:4])[0], payload[4:]
        if number != load["next"]:
            self.line.error(f"block {number} (expected {load['next']})")
            return STATUS_REFUSED
        load["next"] += 1
        load["image"] += data
        self.line.event(f"block {cls} {number} {len(data)}")
        size, crc = load["info"]
        if len(load["image"]) == size:
            if zlib.crc32(struct.pack("<I", size) + load["image"]) != crc:
                self.line.error("image CRC differs from the one announced")
                return STATUS_REFUSED
            self.save(self.loader_classes[cls][2], load["image"])
            self.line.event(f"flashed {cls} {size}")
        return 0

    def reply(self, step, cls, ident, status=0):
        fault = self.line.fault_for(step)
        action = fault.action if fault else None
        if action == "status":
            status = fault.value or STATUS_REFUSED
        length = 5 if action == "long" else 4
        body = bytes([cls, ident]) + struct.pack(">H", length) + bytes([cls, ident, 0, status])
        crc = zlib.crc32(body) ^ (0xFFFFFFFF if action == "crc" else 0)
        frame = bytes([0xAA]) + body + struct.pack(">I", crc) + bytes([0x54 if action == "end" else 0x55])
        self.answer(step, frame, fault)
