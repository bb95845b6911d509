"""AG3335 and AG3352 modules for flash-device-sim (--chip ag3335 or --chip ag3352): the chip's boot ROM, the
download agent (DA) it is given, and a flash that keeps what was written at each address.

Boot ROM, both chips (numbers big-endian, every command byte and number echoed):
- 0xA0 answered by 0x5F, as often as the host sends it (only the last of those waiting, and not once the host has
  purged since: a real ROM answers at once); then 0A/F5, 50/AF, 05/FA; a byte out of this order is dropped without
  an answer and the handshake starts again at 0xA0;
- D2 word write: address, count 00 00 00 01 (answered with 00 01 after its echo), value (the same);
- DC baud change: rate, answered with 00 00 after its echo; the DA must then arrive at that rate;
- D7 DA upload: address, length, 00 00 00 00 (00 00 after its echo), then the DA by its announced length,
  answered by its XOR-16 checksum (16-bit little-endian words, big-endian answer) and 00 00;
- D5 jump: the DA's address, answered with 00 00 after its echo, and the DA's first byte C0 on the AG3335.

AG3335 DA: 3F/0C, F3/3F, C0/F3, 0C 00/5A 69 69, 5A 00/69, 5A/69, then 5A and the host switches to its download
rate, asking with C0 until the DA answers C0 (at that rate); 5A/5A 69, 5A and the 19-byte report, 5A. Erase:
D4 00, the flash base, the length; answered 5A 5A 00 00 0B CD 01, then each 5A polls the progress 00 00 0B CD p
for p = 2 to 99, then 00 00 00 00 64 and 5A. Images: B2, address, length (whole packets), 00 00 10 00
answered 5A 5A; 4096-byte packets each followed by its byte sum, acknowledged 69 (the last 69 5A); the image
sum (the sum of the packet sums) answered 5A; the end byte (5A after "bootloader.bin", A5 after the others)
answered 5A.

AG3352 DA: frames 05 5A length(2) command(2) parameters CRC-32(4), little-endian, the CRC (zlib's) only with
parameters; answers of 11 bytes (10 after the third sync) with the status at byte 6: sync 210E, 210F, 2110,
erase 2104 (address, size), write 2100 (address, 4096, the data).

The flash (--flash) holds the bytes from the flash base to the last one written, 0xFF where nothing was; writes
must fall inside erased flash and never over a write since its erase. The DA goes to --loader.

Events: hello (each 0xA0 answered), handshake, word 0xADDRESS=0xVALUE, baud RATE, da 0xADDRESS LENGTH baud=B,
jump 0xADDRESS; AG3335: da-baud baud=B (the first C0 at the download rate), da-sync, erase 0xADDRESS 0xLENGTH,
formatted, image 0xADDRESS LENGTH end=0xEE; AG3352: da-sync N, erase 0xADDRESS 0xSIZE, write 0xADDRESS.

Fault steps: hello, handshake, word, baud, da (the upload's echoes), checksum, jump, da-sync, da-baud, report,
erase, poll, image, packet, write. Actions besides the program's own: wrong (the answer's first byte changed),
short (its last byte left out), status (AG3352: a non-zero status). A dropped poll answer is a busy agent: it
tells the same percentage when asked again.
"""

import struct
import zlib

from flash_sim_script import ScriptedModule

STEPS = {"hello", "handshake", "word", "baud", "da", "checksum", "jump", "da-sync", "da-baud", "report", "erase",
         "poll", "image", "packet", "write"}
ACTIONS = {"wrong", "short", "status"}

HELLO, HELLO_ANSWER = 0xA0, 0x5F
HANDSHAKE = ((0x0A, 0xF5), (0x50, 0xAF), (0x05, 0xFA))
WRITE_WORD, CHANGE_BAUD, SEND_DA, JUMP = 0xD2, 0xDC, 0xD7, 0xD5
ONE_WORD = b"\x00\x00\x00\x01"
WORD_STATUS = b"\x00\x01"
DONE = b"\x00\x00"
NOISE = b"\x00\x3c\xff"  # no answer of the protocol among them
FLASH_BASE = 0x08000000
ERASED = 0xFF

DA_FIRST_BYTE = 0xC0
ACK, PACKET_ACK, OTHER_IMAGE_END = 0x5A, 0x69, 0xA5
GREETING = ((b"\x3f", b"\x0c"), (b"\xf3", b"\x3f"), (b"\xc0", b"\xf3"), (b"\x0c\x00", b"\x5a\x69\x69"),
            (b"\x5a\x00", b"\x69"), (b"\x5a", b"\x69"))
REPORT = bytes([0xEF, 0x40, 0x16, 0x00, 0x00, 0x00]) + bytes(4) + b"\x08\x00\x00\x00" + b"\x00\x40\x00\x00" + b"\x5a"
ERASE_COMMAND = b"\xd4\x00"
WRITE_COMMAND = b"\xb2"
ERASE_STATUS = b"\x00\x00\x0b\xcd"
ERASE_STARTED = b"\x5a\x5a" + ERASE_STATUS + b"\x01"
POLLED_PERCENTS = range(2, 100)
PACKET = 4096
PACKET_SIZE_FIELD = struct.pack(">I", PACKET)

FRAME_START = b"\x05\x5a"
SYNC_COMMANDS = (0x210E, 0x210F, 0x2110)
ERASE_FRAME, WRITE_FRAME = 0x2104, 0x2100
ANSWER_SIZE, LAST_SYNC_ANSWER_SIZE = 11, 10
STATUS_AT = 6
STATUS_REFUSED = 1
WRITE_DATA = 4096


def be16(data):
    return struct.unpack(">H", data)[0]


def be32(data):
    return struct.unpack(">I", data)[0]


def xor16(data):
    checksum = 0
    for at in range(0, len(data) - 1, 2):
        checksum ^= data[at] | data[at + 1] << 8
    if len(data) % 2:
        checksum ^= data[-1]
    return checksum


class Flash:
    """What the module's flash holds, kept in a file from the flash base on."""

    def __init__(self, path):
        self.path = path
        self.data = bytearray()
        self.erased = []
        self.written = []
        self.dirty = False

    def erase(self, address, size):
        end = address + size
        self.erased.append((address, end))
        self.written = [span for span in self.written if span[1] <= address or span[0] >= end]
        start, stop = max(0, address - FLASH_BASE), min(len(self.data), end - FLASH_BASE)
        if start < stop:
            self.data[start:stop] = bytes([ERASED]) * (stop - start)
            self.dirty = True

    def erased_between(self, address, end):
        reached = address
        for start, stop in sorted(self.erased):
            if start > reached:
                break
            reached = max(reached, stop)
        return reached >= end

    def write(self, address, data):
        """Writes the bytes; what is wrong with the write, or None."""
        end = address + len(data)
        if address < FLASH_BASE or not self.erased_between(address, end):
            return f"write at 0x{address:08X} outside the erased flash"
        if any(start < end and address < stop for start, stop in self.written):
            return f"write at 0x{address:08X} over bytes written since the erase"
        self.written.append((address, end))
        offset = address - FLASH_BASE
        if len(self.data) < offset + len(data):
            self.data.extend(bytes([ERASED]) * (offset + len(data) - len(self.data)))
        self.data[offset:offset + len(data)] = data
        self.dirty = True
        return None

    def save(self):
        if self.dirty and self.path:
            with open(self.path, "wb") as output:
                output.write(self.data)
        self.dirty = False


class Module(ScriptedModule):
    """One opening of the port: the boot ROM, then the DA it was given."""

    def __init__(self, line, chip, flash):
        self.chip, self.flash = chip, flash
        self.rate = None
        self.agent_address = None
        super().__init__(line)

    def idle(self):
        self.flash.save()

    def close(self):
        self.flash.save()

    def expect(self, wanted, what):
        got = yield len(wanted)
        if got != wanted:
            self.lost(f"{what}: {got.hex(' ')} instead of {wanted.hex(' ')}")
        return got

    def answer(self, step, data, status_at=None):
        """Sends the answer to `step` as a fault makes it; False when it is not sent (dropped or silenced)."""
        fault = self.line.fault_for(step)
        action = fault.action if fault else None
        if action == "wrong":
            data = bytes([data[0] ^ 0xFF]) + data[1:]
        elif action == "short":
            data = data[:-1]
        elif action == "status" and status_at is not None:
            data = data[:status_at] + bytes([STATUS_REFUSED]) + data[status_at + 1:]
        self.line.deliver(fault, data, NOISE)
        return action not in ("drop", "silence") and not self.line.mute

    # The boot ROM.

    def run(self):
        yield from self.greet()
        while True:
            command = (yield 1)[0]
            if command == WRITE_WORD:
                yield from self.write_word()
            elif command == CHANGE_BAUD:
                yield from self.change_baud()
            elif command == SEND_DA:
                yield from self.receive_agent()
            elif command == JUMP:
                yield from self.jump()
                break
            else:
                self.lost(f"unknown boot ROM command 0x{command:02X}")
        if self.chip == "ag3335":
            yield from self.ag3335_agent()
        else:
            yield from self.ag3352_agent()

    def greet(self):
        """Each handshake byte in its place is answered by its complement; any other byte is dropped quietly and
        the ROM waits for 0xA0 again, as a chip does with what the line carried before (the running firmware's
        traffic, noise at power-up): the host's rounds of 0xA0 find it whatever came first."""
        step = None  # None until a 0xA0, then the index of the next handshake byte
        while step is None or step < len(HANDSHAKE):
            byte = (yield 1)[0]
            if byte == HELLO:
                step = 0
                # A real ROM answers each round at once, and the host purges what it did not take before the next
                # round. A busy simulator finds several rounds at once, or one the host has given up: answering
                # those would count for a later round, whose own answer then meets the handshake. The last counts.
                if not self.rx and not self.line.answer_is_late():
                    self.line.event("hello")
                    self.answer("hello", bytes([HELLO_ANSWER]))
            elif step is not None and byte == HANDSHAKE[step][0]:
                self.answer("handshake", bytes([HANDSHAKE[step][1]]))
                step += 1
            else:
                step = None
        self.line.event("handshake")

    def write_word(self):
        self.answer("word", bytes([WRITE_WORD]))
        address = yield 4
        self.answer("word", address)
        count = yield from self.expect(ONE_WORD, "word count")
        self.answer("word", count + WORD_STATUS)
        value = yield 2
        self.line.event(f"word 0x{be32(address):08X}=0x{be16(value):04X}")
        self.answer("word", value + WORD_STATUS)

    def change_baud(self):
        self.answer("baud", bytes([CHANGE_BAUD]))
        rate = yield 4
        self.rate = be32(rate)
        self.line.event(f"baud {self.rate}")
        self.answer("baud", rate + DONE)

    def receive_agent(self):
        self.answer("da", bytes([SEND_DA]))
        address = yield 4
        self.answer("da", address)
        length = yield 4
        self.answer("da", length)
        zeros = yield from self.expect(bytes(4), "DA prologue")
        self.answer("da", zeros + DONE)
        agent = yield be32(length)
        baud = self.line.baud()
        if self.rate and baud != self.rate:
            self.line.error(f"DA at {baud} baud after the change to {self.rate}")
        self.agent_address = be32(address)
        if self.line.args.loader:
            with open(self.line.args.loader, "wb") as output:
                output.write(agent)
        self.line.event(f"da 0x{self.agent_address:08X} {len(agent)} baud={baud}")
        self.answer("checksum", struct.pack(">H", xor16(agent)) + DONE)

    def jump(self):
        self.answer("jump", bytes([JUMP]))
        address = yield 4
        if be32(address) != self.agent_address:
            self.lost(f"jump to 0x{be32(address):08X}, not to the DA")
        self.line.event(f"jump 0x{be32(address):08X}")
        first = bytes([DA_FIRST_BYTE]) if self.chip == "ag3335" else b""
        self.answer("jump", address + DONE + first)

    def write_flash(self, address, data):
        problem = self.flash.write(address, data)
        if problem:
            self.line.error(problem)

    # The AG3335 DA.

    def ag3335_agent(self):
        for host, agent in GREETING:
            yield from self.expect(host, "DA sync")
            self.answer("da-sync", agent)
        yield from self.expect(bytes([ACK]), "DA sync")
        probe = (yield 1)[0]
        if probe == DA_FIRST_BYTE:
            self.line.event(f"da-baud baud={self.line.baud()}")
        while probe == DA_FIRST_BYTE:
            self.answer("da-baud", bytes([DA_FIRST_BYTE]))
            probe = (yield 1)[0]
        if probe != ACK:
            self.lost(f"DA sync byte 0x{probe:02X}")
        self.answer("da-sync", bytes([ACK, PACKET_ACK]))
        yield from self.expect(bytes([ACK]), "DA sync")
        self.answer("report", REPORT)
        yield from self.expect(bytes([ACK]), "DA sync")
        self.line.event("da-sync")

        yield from self.expect(ERASE_COMMAND, "erase")
        yield from self.expect(struct.pack(">I", FLASH_BASE), "erase address")
        length = be32((yield 4))
        self.flash.erase(FLASH_BASE, length)
        self.line.event(f"erase 0x{FLASH_BASE:08X} 0x{length:X}")
        self.answer("erase", ERASE_STARTED)
        for percent in POLLED_PERCENTS:
            yield from self.expect(bytes([ACK]), "erase poll")
            while not self.answer("poll", ERASE_STATUS + bytes([percent])):
                yield from self.expect(bytes([ACK]), "erase poll")
        yield from self.expect(bytes([ACK]), "erase poll")
        self.answer("poll", bytes(4) + bytes([100]))
        yield from self.expect(bytes([ACK]), "erase poll")
        self.line.event("formatted")
        self.answer("poll", bytes([ACK]))

        images = 0
        while True:
            command = yield 1
            if command != WRITE_COMMAND and images:
                # The flasher is done with the agent, and the program it handed the port back to speaks to the
                # module at once: a quick hand-back shows no hang-up in between. The agent takes no more.
                return
            if command != WRITE_COMMAND:
                self.lost(f"write command: {command.hex()} instead of {WRITE_COMMAND.hex()}")
            address, length = struct.unpack(">II", (yield 8))
            yield from self.expect(PACKET_SIZE_FIELD, "packet size")
            if length == 0 or length % PACKET:
                self.lost(f"image length {length} is no whole number of packets")
            self.answer("image", bytes([ACK, ACK]))
            image_sum = 0
            for at in range(0, length, PACKET):
                data = yield PACKET
                packet_sum = be32((yield 4))
                if packet_sum != sum(data):
                    self.line.error(f"packet at 0x{address + at:08X}: sum 0x{packet_sum:08X}, not 0x{sum(data):08X}")
                image_sum += packet_sum
                self.write_flash(address + at, data)
                self.answer("packet", bytes([PACKET_ACK]) if at + PACKET < length else bytes([PACKET_ACK, ACK]))
            told = be32((yield 4))
            if told != image_sum & 0xFFFFFFFF:
                self.line.error(f"image at 0x{address:08X}: sum 0x{told:08X}, not 0x{image_sum & 0xFFFFFFFF:08X}")
            self.answer("image", bytes([ACK]))
            end = (yield 1)[0]
            self.line.event(f"image 0x{address:08X} {length} end=0x{end:02X}")
            self.answer("image", bytes([ACK]))
            images += 1

    # The AG3352 DA.

    def frame(self):
        """The next frame: its command and parameters."""
        header = yield from self.expect(FRAME_START, "frame start")
        length_field = yield 2
        length = struct.unpack("<H", length_field)[0]
        body = yield length
        command = struct.unpack("<H", body[:2])[0]
        if length <= 2:
            return command, b""
        parameters, crc = body[2:-4], struct.unpack("<I", body[-4:])[0]
        if zlib.crc32(header + length_field + body[:-4]) != crc:
            self.lost(f"frame 0x{command:04X}: CRC check failed")
        return command, parameters

    def ag3352_answer(self, step, command, size=ANSWER_SIZE):
        answer = FRAME_START + struct.pack("<HHB", 7, command, 0)
        answer += struct.pack("<I", zlib.crc32(answer)) if size == ANSWER_SIZE else bytes(size - len(answer))
        self.answer(step, answer, STATUS_AT)

    def ag3352_agent(self):
        for number, expected in enumerate(SYNC_COMMANDS, 1):
            command, parameters = yield from self.frame()
            if command != expected or parameters:
                self.lost(f"frame 0x{command:04X} instead of sync {number}")
            self.line.event(f"da-sync {number}")
            self.ag3352_answer("da-sync", command, ANSWER_SIZE if number < len(SYNC_COMMANDS) else LAST_SYNC_ANSWER_SIZE)
        while True:
            command, parameters = yield from self.frame()
            if command == ERASE_FRAME and len(parameters) == 8:
                address, size = struct.unpack("<II", parameters)
                self.flash.erase(address, size)
                self.line.event(f"erase 0x{address:08X} 0x{size:X}")
                self.ag3352_answer("erase", command)
            elif command == WRITE_FRAME and len(parameters) == 6 + WRITE_DATA:
                address, size = struct.unpack("<IH", parameters[:6])
                if size != WRITE_DATA:
                    self.lost(f"write frame with a data size of {size}")
                self.write_flash(address, parameters[6:])
                self.line.event(f"write 0x{address:08X}")
                self.ag3352_answer("write", command)
            else:
                self.lost(f"frame 0x{command:04X} with {len(parameters)} parameter bytes")


def module_maker(chip):
    def make(args):
        flash = Flash(args.flash)
        return lambda line: Module(line, chip, flash)
    return make


CHIPS = {"ag3335": module_maker("ag3335"), "ag3352": module_maker("ag3352")}
