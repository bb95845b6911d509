"""HD8xx0 modules for flash-device-sim (--chip hd8xx0-0, hd8xx0-1 or hd8xx0-2: the module's flash type). One
module answers whichever way the flasher talks to it, told apart by what it is sent first.

F1 D9 frames (F1 D9 class id length(2, little-endian) payload CK_A CK_B, 8-bit Fletcher sums from the class on),
each checked; acknowledgements are F1 D9 05 01 02 00 class id CK_A CK_B.
- Boot ROM: the user-to-boot frames 06 5F and 0A 04 (answered by nothing, or "BOOT" with the fault boot@enter);
  the clock-and-rate frame F4 00 (26 MHz, 460800), which must come at 115200 baud, after which everything must
  come at 460800; flash queries F4 07 (10 bytes for type 0, 12 for type 1), F4 20 (type 2), F4 08 and F4 13, each
  answered by 10 bytes; flash writes F4 05 (address(4), sequence(2), data), acknowledged. The first, empty write
  names the base address; then blocks 1, 2 ... at base + 1024 k with sequence k, and block 0 at the base last.
  The flash (--flash) holds the bytes from the base.
- User firmware: port-and-rate 06 00 (0, 460800), acknowledged once the line runs at 460800; upgrade mode 06 50,
  acknowledged, then "C". Then the YMODEM-style transfer: block 0 (SOH, 128 bytes: name, NUL, length in
  decimal) answered ACK C; 1024-byte STX blocks numbered from 1 (8 bits, wrapping), CRC-16 checked, each ACK;
  EOT answered ACK C; the end block (SOH, number 0, 128 NULs) answered ACK C and five CAN. --flash gets the image
  cut to the length of block 0.
- Boot-frame loader: the sync words of the maker's boot loader, then frames AA class id length(2) payload
  CRC-32(4) 55 of class 2 (master) or 4 (slave): address 01, information 02 (length, CRC-32 of the length
  little-endian and the image, address, 01 00 00 00), start 03 (class 2) or E2 (class 4), blocks 04 numbered
  from 0, restart E1 (class 4), each answered by 14 bytes AA class id 00 04 class id 00 status CRC-32 55. The
  master's image goes to --flash, the slave's to --slave-flash, once its CRC matches.

Events: enter 1|2, clock baud=B, query AA BB, write 0xADDRESS SEQUENCE LENGTH, flashed N, port baud=B, upgrade,
head NAME LENGTH, data N, eot, finish, sync, address C 0xADDRESS, info C size=N crc=0x.., start C, block C N LEN,
restart C, flashed C N.

Fault steps: enter, query, write, port, upgrade, prompt (the "C" that follows the upgrade acknowledgement, repeated every second), head, data,
eot, finish, sync, sync2, address, info, start, block, restart. Actions besides the program's own: boot (enter:
answer "BOOT"), wrong (the acknowledgement's bytes 8 and 9, or an answer's first byte, changed), short (the last
byte left out), other (upgrade: the acknowledgement of another frame), nak (upgrade: a negative acknowledgement;
data: NAK), status (a boot-frame reply's status, decimal), end (its last byte 0x54), long (its length 5),
crc (its CRC wrong), doubled (sync: 4D 4D 3A FC AA), halves (sync: 4D 3A now, FC AA at the next answer).
"""

import binascii
import struct

from flash_sim_script import FIRST_HOST_WORD, NOISE, SECOND_HOST_WORD, STATUS_REFUSED
from flash_sim_script import BootFrameLoader, ScriptedModule, UNSET

STEPS = {"enter", "query", "write", "port", "upgrade", "prompt", "head", "data", "eot", "finish", "sync", "sync2",
         "address", "info", "start", "block", "restart"}
ACTIONS = {"boot", "wrong", "short", "other", "nak", "status", "end", "long", "crc", "doubled", "halves"}

SYNC1, SYNC2 = 0xF1, 0xD9
ROM_BAUD, FAST_BAUD = 115200, 460800
REFERENCE_CLOCK = 26000000
STILL_USER = b"BOOT\r\n"
FLASH_BASES = {0: 0x00100000, 1: 0x90000000, 2: 0x00400000}
BLOCK = 1024
BAUD_POLL = 0.01
PROMPT_DELAY = 0.05
PROMPT_REPEAT = 1.0

SOH, STX, EOT, ACK, NAK, CAN = 0x01, 0x02, 0x04, 0x06, 0x15, 0x18
PROMPT = b"C"
HEAD_BLOCK = 128
YMODEM_FRAME = {SOH: HEAD_BLOCK + 5, STX: BLOCK + 5}

MASTER, SLAVE = 2, 4
ADDRESSES = {MASTER: 0x00010000, SLAVE: 0x90000000}
START_IDS = {MASTER: 0x03, SLAVE: 0xE2}
INFORMATION_TAIL = 0x01000000


def fletcher(data):
    a = b = 0
    for byte in data:
        a = (a + byte) & 0xFF
        b = (b + a) & 0xFF
    return bytes([a, b])


def f1d9(cls, ident, payload=b""):
    body = bytes([cls, ident]) + struct.pack("<H", len(payload)) + payload
    return bytes([SYNC1, SYNC2]) + body + fletcher(body)


def acknowledgement(cls, ident, ack=True):
    return f1d9(0x05, 0x01 if ack else 0x00, bytes([cls, ident]))


class Module(BootFrameLoader, ScriptedModule):
    """One opening of the port."""

    def __init__(self, line, flash_type):
        self.flash_type = flash_type
        self.rom_baud_seen = False
        self.flash = bytearray()
        self.next_sequence = 1
        self.prompting = False
        self.loader_classes = {MASTER: (ADDRESSES[MASTER], START_IDS[MASTER], line.args.flash, False),
                               SLAVE: (ADDRESSES[SLAVE], START_IDS[SLAVE], line.args.slave_flash, True)}
        super().__init__(line)

    def run(self):
        while True:
            first = (yield 1)[0]
            if first == SYNC1:
                yield from self.f1d9_frame()
            elif first == FIRST_HOST_WORD[0]:
                yield from self.first_word()
            elif first == SECOND_HOST_WORD[0]:
                yield from self.second_word()
            elif first == 0xAA:
                yield from self.boot_frame()
            else:
                self.lost(f"unexpected byte 0x{first:02X}")

    # F1 D9 frames: the boot ROM and the user firmware.

    def f1d9_frame(self):
        header = yield 5
        if header[0] != SYNC2:
            self.lost(f"F1 followed by 0x{header[0]:02X}")
        cls, ident, length = header[1], header[2], struct.unpack("<H", header[3:5])[0]
        rest = yield length + 2
        payload, check = rest[:-2], rest[-2:]
        if fletcher(header[1:] + payload) != check:
            self.lost(f"frame {cls:02X} {ident:02X}: check bytes {check.hex(' ')}")
        baud = self.line.baud()
        if self.rom_baud_seen and baud != FAST_BAUD:
            self.line.error(f"frame {cls:02X} {ident:02X} at {baud} baud after the clock-and-rate frame")
        key = (cls, ident)
        if key in ((0x06, 0x5F), (0x0A, 0x04)):
            number = 1 if key == (0x06, 0x5F) else 2
            self.line.event(f"enter {number}")
            if number == 2:
                fault = self.line.fault_for("enter")
                if fault and fault.action == "boot":
                    self.line.send(STILL_USER)
        elif key == (0xF4, 0x00):
            clock, rate = struct.unpack("<II", payload)
            if (clock, rate) != (REFERENCE_CLOCK, FAST_BAUD) or baud != ROM_BAUD:
                self.line.error(f"clock-and-rate {clock} {rate} at {baud} baud")
            self.rom_baud_seen = True
            self.line.event(f"clock baud={baud}")
        elif cls == 0xF4 and ident in (0x07, 0x20, 0x08, 0x13):
            self.query(ident, payload)
        elif key == (0xF4, 0x05):
            self.flash_write(payload)
        elif key == (0x06, 0x00):
            if struct.unpack("<II", payload) != (0, FAST_BAUD):
                self.line.error(f"port-and-rate payload {payload.hex(' ')}")
            self.line.event(f"port baud={baud}")
            self.acknowledge_port()
        elif key == (0x06, 0x50) and payload == b"\x01":
            yield from self.upgrade()
        else:
            self.lost(f"unknown frame {cls:02X} {ident:02X}")

    def query(self, ident, payload):
        self.line.event(f"query F4 {ident:02X}")
        wrong_kind = (0x07, 0x13) if self.flash_type == 2 else (0x20,)
        if ident in wrong_kind:
            self.line.error(f"flash query F4 {ident:02X} to a module of flash type {self.flash_type}")
        if ident == 0x07 and self.flash_type == 1:
            reply = f1d9(0xF4, 0x07, bytes([0xC8, 0x40, 0x16, 0x00]))
        else:
            reply = acknowledgement(0xF4, ident)
        self.answer("query", reply)

    def flash_write(self, payload):
        address, sequence = struct.unpack("<IH", payload[:6])
        data = payload[6:]
        base = FLASH_BASES.get(self.flash_type, 0)
        self.line.event(f"write 0x{address:08X} {sequence} {len(data)}")
        if data:
            if sequence != self.next_sequence:
                self.line.error(f"write sequence {sequence} (expected {self.next_sequence})")
            self.next_sequence = sequence + 1
            offset = address - base
            if offset < 0 or offset % BLOCK:
                self.line.error(f"write at 0x{address:08X}")
            else:
                if len(self.flash) < offset + len(data):
                    self.flash.extend(bytes(offset + len(data) - len(self.flash)))
                self.flash[offset:offset + len(data)] = data
            if offset == 0:
                self.save(self.line.args.flash, self.flash)
                self.line.event(f"flashed {len(self.flash)}")
        elif address != base or sequence != 0:
            self.line.error(f"empty write at 0x{address:08X} sequence {sequence}")
        self.answer("write", acknowledgement(0xF4, 0x05))

    def acknowledge_port(self):
        if self.line.baud() == FAST_BAUD:
            self.answer("port", acknowledgement(0x06, 0x00))
        else:
            self.line.after(BAUD_POLL, self.acknowledge_port)

    def upgrade(self):
        self.line.event("upgrade")
        fault = self.line.fault_for("upgrade")
        action = fault.action if fault else None
        if action == "other":
            reply = acknowledgement(0x06, 0x00)
        elif action == "nak":
            reply = acknowledgement(0x06, 0x50, ack=False)
        else:
            reply = acknowledgement(0x06, 0x50)
        self.answer("upgrade", reply, fault)
        # The receiver asks for the transfer a moment later, and again while nothing comes.
        self.prompting = True
        self.line.after(PROMPT_DELAY, self.prompt)
        head = yield YMODEM_FRAME[SOH]
        self.prompting = False
        name, length = self.head_block(head)
        self.line.event(f"head {name} {length}")
        self.answer("head", bytes([ACK]) + PROMPT)
        image = bytearray()
        expected = 1
        while True:
            kind = (yield 1)[0]
            if kind == EOT:
                break
            if kind != STX:
                self.lost(f"YMODEM byte 0x{kind:02X}")
            frame = bytes([kind]) + (yield YMODEM_FRAME[STX] - 1)
            number, data = frame[1], frame[3:3 + BLOCK]
            if number ^ frame[2] != 0xFF or binascii.crc_hqx(data, 0) != struct.unpack(">H", frame[-2:])[0]:
                self.lost(f"data block {number}: check failed")
            if number != expected & 0xFF:
                self.lost(f"data block {number} (expected {expected & 0xFF})")
            fault = self.line.fault_for("data")
            if fault and fault.action == "nak":
                self.line.send(bytes([NAK]))
                continue
            image += data
            self.line.event(f"data {expected}")
            expected += 1
            self.answer("data", bytes([ACK]), fault)
        self.line.event("eot")
        self.answer("eot", bytes([ACK]) + PROMPT)
        end = yield YMODEM_FRAME[SOH]
        if end != bytes([SOH, 0, 0xFF]) + bytes(HEAD_BLOCK + 2):
            self.lost("end block")
        if len(image) < length:
            self.line.error(f"image of {len(image)} bytes, {length} announced")
        self.save(self.line.args.flash, image[:length])
        self.line.event(f"flashed {length}")
        self.line.event("finish")
        self.answer("finish", bytes([ACK]) + PROMPT + bytes([CAN] * 5))

    def prompt(self):
        if self.prompting:
            self.answer("prompt", PROMPT)
            self.line.after(PROMPT_REPEAT, self.prompt)

    def head_block(self, head):
        if head[0] != SOH or head[1] != 0 or head[2] != 0xFF:
            self.lost(f"head block {head[:3].hex(' ')}")
        data = head[3:3 + HEAD_BLOCK]
        if binascii.crc_hqx(data, 0) != struct.unpack(">H", head[-2:])[0]:
            self.lost("head block: check failed")
        name, _, rest = data.partition(b"\x00")
        digits = rest.partition(b"\x00")[0]
        return name.decode(errors="replace"), int(digits or b"0")

    # The boot-frame loader.

    def information_ok(self, cls, payload):
        if len(payload) != 16:
            return False
        address, tail = struct.unpack(">II", payload[8:16])
        return address == ADDRESSES[cls] and tail == INFORMATION_TAIL


def module_maker(flash_type):
    return lambda args: (lambda line: Module(line, flash_type))


CHIPS = {f"hd8xx0-{flash_type}": module_maker(flash_type) for flash_type in FLASH_BASES}
