"""Teseo modules for flash-device-sim (--chip sta8089, sta8100 or sta9100). A module answers whichever way the
flasher talks to it, told apart by what it is sent first; with --power-up S it hears nothing for S seconds
after the first byte (the user powers it up during the handshake); with --chunk-answer HEX it answers each
chunk or piece of the image with those bytes instead of CC alone (CC CC, CC 0D 0A).

- Flasher (sta8089, sta8100): the NMEA command "$PSTMFWUPGRADE*5B" answered by "$PSTMFWUPGRADEOK*..", then
  the sync pairs F4 01 D5 BC FF FF FF FF answered once by 73 40 98 83 (a spoilt answer again when the host keeps
  trying for a tenth of a second and two attempts), A3 answered by CC, the 20 option bytes (01 00 00 01, size, CRC, two option words, little-endian),
  0x4A answered by CC CC, the code and NVM erases each by CC, the image in 16 KiB chunks each by CC, and the
  CRC check (zlib's CRC-32 over the size little-endian and the image) by CC. The image goes to --flash.
- Boot-frame loader (sta8100): the maker's boot frames for the flash areas 1 to 5 at address 0, with the
  32-byte information for gnss (1) and slave_gnss (3), the 16-byte one for the others; no restart.
- System bootloader of the companion controller (sta8100, from 0x7F on; even parity, so the line is paced at
  baud/11): Get, Get ID, Read Memory, Write Unprotect, Extended Erase and Write Memory with their XOR checks,
  ACK 79, NACK 1F. Its flash is blank, or holds an image and is protected with --written; the bytes written
  from 0x08000000 go to --flash when the port closes.
- STA9100 boot ROM: FD C6 49 28 answered by ':T,' A6, 0x71 and the rate (115200) by CC, 0x38, 0x5A and the
  20-byte preamble by CC, the size 10912, four zeros and the bootloader, compared with --bootloader and
  answered by CC; then its bootloader: 0x4A, the 56-byte binary info, the initialisation, the erase, 5120-byte
  pieces and the CRC check, each answered by CC.

Events: command, tsync baud=B, confirm, options size=N crc=0x.. words=0x..,0x.., hello, erase code,
erase nvm, chunk K LEN, flashed N, verdict XX; the boot-frame events of the HD8xx0 module (info C size=N crc=0x..
bytes=16|32); mcu sync, get, getid, read 0xADDRESS N, unprotect, erase PAGES, write 0xADDRESS N; rom sync,
rate B, preamble, bootloader N same|differs, info size=N crc=0x.., erase, piece K LEN, verdict XX.

Fault steps: command (other: other sentences only; error: the refusal sentence), tsync (doubled: 73 73 40 98
83), confirm, hello, code, nvm, chunk, crc; the boot-frame steps; mcusync, get (version: another bootloader
version), getid, read, unprotect, erase, write, address, data (nack: 1F alone); romsync (semicolon: ':T;' A6),
check, rate, ready, preamble, bootloader, binhello, info, init, erase, piece, crc. "wrong" changes an answer's
first byte (a CRC verdict 33 for CC), "short" leaves its last byte out; ack-verdict@chunk and ack-verdict@piece
send the CRC verdict in the same write as the last chunk's or piece's answer; rest:MS (chunk, piece) sends a
chunk's answer's first byte, and its rest MS milliseconds later while the module reads on (after the last
chunk the verdict follows the rest), rest-verdict:MS the same with the verdict in the rest's write.

With --answer-script JSON the module answers the chunks or pieces of the image as the script says, one write
after the other: {"answers": [[[MS, "HEX"], ...], ...] (per piece, its parts: the first MS after the module has
the piece, each further one MS after the part before), "verdict": "HEX", "verdict_with_last": true|false,
"verdict_delay": MS (after the last part), "after_verdict": [[MS, "HEX"], ...] (what it says next)}.
"""

import json
import struct
import time
import zlib

from flash_sim_script import (FIRST_HOST_WORD, MEANT, NOISE, SECOND_HOST_WORD, UNSET, BootFrameLoader, Delivery,
                              ScriptedModule)

STEPS = {"command", "tsync", "confirm", "hello", "code", "nvm", "chunk", "crc", "mcusync", "get", "getid", "read",
         "unprotect", "write", "data", "romsync", "check", "rate", "ready", "preamble", "bootloader", "binhello",
         "init", "piece"}
ACTIONS = {"other", "error", "version", "semicolon", "nack", "rest-verdict"}
UNSAID = {"silence", "drop", "vanish", "garbage"}  # faults that keep an answer from the flasher

CC = b"\xCC"
COMMAND = b"$PSTMFWUPGRADE*5B\r\n"
SENTENCE_LIMIT = 100
CHATTER = b"$GPGSA,A,1,,,,,,,,,,,,,99.99,99.99,99.99*30\r\n"
CHATTER_PERIOD = 0.2
CHATTER_FOR = 10.0
SYNC_PAIR = bytes([0xF4, 0x01, 0xD5, 0xBC, 0xFF, 0xFF, 0xFF, 0xFF])
SYNC_ANSWER = bytes([0x73, 0x40, 0x98, 0x83])
SYNC_CONFIRM = 0xA3
REANSWER = 0.1
SYNC_PAIRS_PER_ATTEMPT = {"sta8089": 1, "sta8100": 1000}
HELLO = 0x4A
OPTION_FLAGS = bytes([0x01, 0x00, 0x00, 0x01])
CHUNK = 16384
ERASE_DELAY = 0.05
CHECK_DELAY = 0.05
FLASHER_BAUD = 115200

AREAS = range(1, 6)
GNSS_AREAS = (1, 3)
LONG_INFORMATION_WORDS = (0x10000000, 0x00000400, 0x00170000, 0x00090000, 0x01000000, 0)

ACK, NACK = b"\x79", b"\x1F"
FLASH_BASE = 0x08000000
BITS_PER_BYTE_WITH_PARITY = 11
GET_ANSWER = bytes([0x0B, 0x31, 0x00, 0x01, 0x02, 0x11, 0x21, 0x31, 0x44, 0x63, 0x73, 0x82, 0x92])
GET_ID_ANSWER = bytes([0x01, 0x04, 0x50])
OLD_VERSION = 0x30
WRITTEN_BYTES = 1024

ROM_SYNC = bytes([0xFD, 0xC6, 0x49, 0x28])
ROM_ANSWER = b":T,\xA6"
ROM_ANSWER_SEMICOLON = b":T;\xA6"
PREAMBLE = bytes([0xF4, 0x01, 0xD5, 0xBC, 0x73, 0x40, 0x98, 0x83, 0x04, 0x01, 0xFF, 0, 0, 0, 0, 0, 0x03, 0xD3, 0x26,
                  0xDD])
BOOTLOADER_SIZE = 10912
BINARY_INFO = 56
PIECE = 5120


def nmea(body):
    check = 0
    for byte in body:
        check ^= byte
    return b"$" + body + b"*%02X\r\n" % check


class Module(BootFrameLoader, ScriptedModule):
    """One opening of the port."""

    def __init__(self, line, chip):
        self.chip = chip
        self.first_byte = None
        self.answered_at = None
        self.answer_whole = False
        self.pairs_since = 0
        self.chatty = False
        self.rom_answered = False
        self.controller_flash = None  # written out when the port closes: once, not at every piece
        self.loader_classes = {area: (0, 0x03, line.args.flash, False) for area in AREAS}
        self.throttled = True  # a paced line carries no more than its rate
        self.bits_per_byte = 10
        self.scripted_until = 0.0  # when the scripted answers given so far have gone out
        super().__init__(line)

    def powered(self):
        now = time.monotonic()
        if self.first_byte is None:
            self.first_byte = now
        return now - self.first_byte >= (self.line.args.power_up or 0)

    def close(self):
        if self.controller_flash is not None:
            self.save(self.line.args.flash, self.controller_flash)

    def information_ok(self, cls, payload):
        if cls in GNSS_AREAS:
            return len(payload) == 32 and struct.unpack(">6I", payload[8:]) == LONG_INFORMATION_WORDS
        return len(payload) == 16 and struct.unpack(">II", payload[8:]) == (0, 0x01000000)

    def answer(self, step, data, fault=UNSET):
        fault = self.line.fault_for(step) if fault is UNSET else fault
        self.line.deliver(fault, self.spoilt(fault, data), NOISE)

    @staticmethod
    def spoilt(fault, data):
        """The answer as the fault changes it."""
        if fault and fault.action == "wrong":
            return bytes([data[0] ^ 0xFF]) + data[1:]
        if fault and fault.action == "short":
            return data[:-1]
        return data

    def ack(self, step, data=CC, delay=0.0, fault=UNSET):
        if delay:
            self.line.pause(delay)
        self.answer(step, data, fault)

    def expect(self, data, what):
        got = yield len(data)
        if got != data:
            self.lost(f"{what}: {got.hex(' ')}")

    def run(self):
        while True:
            first = (yield 1)[0]
            if not self.powered():
                continue
            if first == ord("$") and self.chip != "sta9100":
                yield from self.command()
            elif first == SYNC_PAIR[0] and self.chip != "sta9100":
                rest = yield len(SYNC_PAIR) - 1
                if rest != SYNC_PAIR[1:]:
                    self.lost(f"sync pair F4 {rest.hex(' ')}")
                self.sync_pair()
            elif first == SYNC_CONFIRM and self.answered_at is not None:
                self.chatty = False
                self.line.event("confirm")
                self.ack("confirm")
                yield from self.flasher()
            elif first == FIRST_HOST_WORD[0] and self.chip == "sta8100":
                yield from self.first_word()
            elif first == SECOND_HOST_WORD[0] and self.chip == "sta8100":
                yield from self.second_word()
            elif first == 0xAA and self.chip == "sta8100":
                yield from self.boot_frame()
            elif first == 0x7F and self.chip == "sta8100":
                yield from self.system_bootloader()
            elif first == ROM_SYNC[0] and self.chip == "sta9100":
                yield from self.expect(ROM_SYNC[1:], "ROM sync")
                if self.rom_answered:
                    continue  # a word the host wrote before it read its answer
                fault = self.line.fault_for("romsync")
                semicolon = fault is not None and fault.action == "semicolon"
                if not semicolon:
                    self.line.event("rom sync")
                self.rom_answered = not semicolon and (fault is None or fault.action in ("late", "split", "noise"))
                self.line.deliver(fault, ROM_ANSWER_SEMICOLON if semicolon else ROM_ANSWER, NOISE)
            elif first == 0x71 and self.chip == "sta9100":
                yield from self.sta9100()
            elif first in SYNC_PAIR and self.chip != "sta9100":
                continue  # the rest of a pair the module powered up in
            else:
                self.lost(f"unexpected byte 0x{first:02X}")

    # The flasher.

    def command(self):
        sentence = b"$"
        while not sentence.endswith(b"\r\n") and len(sentence) < SENTENCE_LIMIT:
            sentence += yield 1
        if sentence != COMMAND:
            self.lost(f"sentence {sentence!r}")
        self.line.event("command")
        fault = self.line.fault_for("command")
        action = fault.action if fault else None
        if action == "other":
            self.chatty = True
            self.chatter(time.monotonic() + CHATTER_FOR)
        elif action == "error":
            self.line.send(nmea(b"PRVLFWUPGRADEERROR"))
        else:
            self.line.deliver(fault, nmea(b"GPGSA,A,1") + nmea(b"PSTMFWUPGRADEOK"))

    def chatter(self, until):
        if self.chatty and time.monotonic() < until:
            self.line.send(CHATTER)
            self.line.after(CHATTER_PERIOD, lambda: self.chatter(until))

    def sync_pair(self):
        # A host that got the answer has pairs of its attempts still on the way; one whose answer was spoilt
        # keeps trying beyond them and is answered again.
        self.pairs_since += 1
        if self.answered_at is not None and (self.answer_whole or time.monotonic() - self.answered_at < REANSWER or
                                             self.pairs_since <= 2 * SYNC_PAIRS_PER_ATTEMPT[self.chip]):
            return
        self.chatty = False
        self.line.event(f"tsync baud={self.line.baud()}")
        if self.line.baud() != FLASHER_BAUD:
            self.line.error(f"sync at {self.line.baud()} baud")
        fault = self.line.fault_for("tsync")
        doubled = fault is not None and fault.action == "doubled"
        self.line.deliver(fault, SYNC_ANSWER[:1] + SYNC_ANSWER if doubled else SYNC_ANSWER, NOISE)
        self.answered_at = time.monotonic()
        self.answer_whole = fault is None or fault.action in ("late", "split", "noise")
        self.pairs_since = 0

    def flasher(self):
        options = yield 20
        size, crc, word_a, word_b = struct.unpack("<IIII", options[4:])
        self.line.event(f"options size={size} crc=0x{crc:08X} words=0x{word_a:08X},0x{word_b:08X}")
        if options[:4] != OPTION_FLAGS:
            self.line.error(f"option flags {options[:4].hex(' ')}")
        while True:
            byte = (yield 1)[0]
            if byte != HELLO:
                self.lost(f"0x{byte:02X} instead of 0x4A")
            fault = self.line.fault_for("hello")
            self.line.event("hello")
            if fault and fault.action == "drop":
                continue
            self.answer("hello", CC + CC, fault)
            break
        self.line.event("erase code")
        self.ack("code", delay=ERASE_DELAY)
        self.line.event("erase nvm")
        self.ack("nvm", delay=ERASE_DELAY)
        yield from self.receive_image(size, crc, CHUNK, "chunk")

    def receive_image(self, size, crc, piece_size, step):
        """The image in pieces, each acknowledged, then the CRC check; the image goes to --flash."""
        image = bytearray()
        answer = self.line.args.chunk_answer
        script = self.line.args.answer_script
        while len(image) < size:
            piece = yield min(piece_size, size - len(image))
            image += piece
            index = (len(image) - 1) // piece_size
            self.line.event(f"{step} {index} {len(piece)}")
            if script:
                self.scripted_answer(script, index, step, last=len(image) == size)
            elif len(image) < size:
                self.ack(step, answer)
        verdict = CC
        if zlib.crc32(struct.pack("<I", size) + image) == crc:
            self.save(self.line.args.flash, image)
            self.line.event(f"flashed {size}")
        else:
            self.line.error("image CRC differs from the one announced")
            verdict = b"\x55"
        if script:
            return
        last = self.line.fault_for(step)
        action = last.action if last else None
        if action in ("rest", "rest-verdict"):
            self.line.send_with_rest(answer, step, last.value / 1000,
                                     lambda rest, due: self.rest_of_last_answer(rest, verdict, step, due,
                                                                                action == "rest-verdict"))
        elif action == "ack-verdict":
            self.give_verdict(verdict, answer)
        else:
            self.ack(step, answer, fault=last)
            self.line.pause(CHECK_DELAY)
            self.give_verdict(verdict)

    def scripted_answer(self, script, index, step, last):
        """The script's answer to piece `index`, its parts after those of the answers before (and, after the last
        piece, the verdict and what follows it), on timers while the module reads on."""
        if index >= len(script["answers"]):
            self.line.error(f"no answer scripted for piece {index}")
            return
        at = max(self.line.meant, self.line.wire_free, self.scripted_until)
        parts = script["answers"][index]
        part_before = None
        for number, (delay, data) in enumerate(parts):
            at += delay / 1000
            data = bytes.fromhex(data)
            verdict_now = last and script["verdict_with_last"] and number == len(parts) - 1
            # A further part is due its pause after the part before was readable on the flasher's side.
            what, after = (step, None) if part_before is None else (f"{step} rest", (part_before, delay / 1000))
            part_before = self.say_at(at, data + (bytes.fromhex(script["verdict"]) if verdict_now else b""),
                                      verdict_now, what, after)
        self.scripted_until = at
        if not last:
            return
        if not script["verdict_with_last"]:
            at += script["verdict_delay"] / 1000
            self.say_at(at, bytes.fromhex(script["verdict"]), True, "crc")
        for delay, data in script.get("after_verdict", []):
            at += delay / 1000
            self.say_at(at, bytes.fromhex(data), False, "crc")

    def say_at(self, at, data, ends_with_verdict, what, after=None):
        """Says `data` at `at`, due then or (`after`: a Delivery and a pause) that pause after those bytes were
        readable on the flasher's side; its Delivery."""
        delivery = Delivery()

        def say():
            if ends_with_verdict:
                self.line.event(f"verdict {data[-1]:02X}")
            due = MEANT if after is None else after[0].then(after[1])
            self.line.put(data, what, due, delivery)
        self.line.after(0.0, say, since=at)
        return delivery

    def rest_of_last_answer(self, rest, verdict, step, due, with_verdict):
        """The late rest of the last piece's answer, due on the flasher's side at `due`; the verdict with it or
        after it."""
        if with_verdict:
            self.give_verdict(verdict, rest, f"{step} rest", due)
            return
        self.line.put(rest, f"{step} rest", due)
        self.line.after(CHECK_DELAY, lambda: self.give_verdict(verdict))

    def give_verdict(self, verdict, before=b"", what=None, due=MEANT):
        """The CRC verdict, in one write after `before` (what is left of the last piece's answer, the answer to
        `what` due at `due`)."""
        fault = self.line.fault_for("crc")
        data = self.spoilt(fault, verdict)
        if data and (fault is None or fault.action not in UNSAID):
            self.line.event(f"verdict {data[0]:02X}")
        if before:
            self.line.send(before + data, what, due)
        else:
            self.line.deliver(fault, data, NOISE)

    # The companion controller's system bootloader.

    def command_code(self):
        code, complement = yield 2
        if code ^ complement != 0xFF:
            self.line.error(f"command {code:02X} {complement:02X}")
            self.line.send(NACK)
            return None
        return code

    def checked(self, count):
        """`count` bytes and their XOR byte; None (after a NACK) when the check fails."""
        data = yield count + 1
        check = 0
        for byte in data[:-1]:
            check ^= byte
        if check != data[-1]:
            self.line.error(f"XOR check of {data[:-1].hex(' ')}")
            self.line.send(NACK)
            return None
        return data[:-1]

    def mcu_answer(self, step, data):
        fault = self.line.fault_for(step)
        if fault and fault.action == "nack":
            self.line.send(NACK)
            return False
        if fault and fault.action == "version":
            data = data[:2] + bytes([OLD_VERSION]) + data[3:]
        self.answer(step, data, fault)
        return not fault or fault.action in ("late", "split", "noise")

    def system_bootloader(self):
        self.bits_per_byte = BITS_PER_BYTE_WITH_PARITY
        written = bool(self.line.args.written)
        flash = bytearray(b"\x5A" * WRITTEN_BYTES if written else b"")
        protected = written
        self.line.event("mcu sync")
        if not self.mcu_answer("mcusync", ACK):
            return
        while True:
            code = yield from self.command_code()
            if code == 0x00:
                self.line.event("get")
                self.mcu_answer("get", ACK + GET_ANSWER + ACK)
            elif code == 0x02:
                self.line.event("getid")
                self.mcu_answer("getid", ACK + GET_ID_ANSWER + ACK)
            elif code == 0x11:
                self.line.send(ACK)
                address = yield from self.checked(4)
                if address is None:
                    continue
                self.line.send(ACK)
                count, complement = yield 2
                address = struct.unpack(">I", address)[0]
                count += 1
                self.line.event(f"read 0x{address:08X} {count}")
                at = address - FLASH_BASE
                data = bytes(flash[at:at + count]).ljust(count, b"\xFF")
                self.mcu_answer("read", ACK + data)
            elif code == 0x73:
                self.line.event("unprotect")
                if self.mcu_answer("unprotect", ACK + ACK):
                    protected = False
            elif code == 0x44:
                self.line.send(ACK)
                header = yield 2
                pages = struct.unpack(">H", header)[0] + 1
                rest = yield 2 * pages + 1
                check = 0
                for byte in header + rest[:-1]:
                    check ^= byte
                if check != rest[-1] or protected:
                    self.line.error("erase of a protected flash" if protected else "erase check")
                    self.line.send(NACK)
                    continue
                self.line.event(f"erase {pages}")
                flash = bytearray()
                self.line.pause(ERASE_DELAY)
                self.mcu_answer("erase", ACK)
            elif code == 0x31:
                if not self.mcu_answer("write", ACK):
                    continue
                address = yield from self.checked(4)
                if address is None or not self.mcu_answer("address", ACK):
                    continue
                count = (yield 1)[0] + 1
                rest = yield count + 1
                check = count - 1
                for byte in rest[:-1]:
                    check ^= byte
                if check != rest[-1]:
                    self.line.error("XOR check of the data")
                    self.line.send(NACK)
                    continue
                data = rest[:-1]
                address = struct.unpack(">I", address)[0]
                at = address - FLASH_BASE
                self.line.event(f"write 0x{address:08X} {count}")
                if len(flash) < at + count:
                    flash.extend(b"\xFF" * (at + count - len(flash)))
                if any(byte != 0xFF for byte in flash[at:at + count]):
                    self.line.error(f"write over written flash at 0x{address:08X}")
                flash[at:at + count] = data
                self.controller_flash = flash
                self.mcu_answer("data", ACK)
            elif code is not None:
                self.lost(f"command 0x{code:02X}")

    # The STA9100 boot ROM and its bootloader.

    def sta9100(self):
        self.line.event("check")
        self.ack("check")
        rate = struct.unpack("<I", (yield 4))[0]
        self.line.event(f"rate {rate}")
        self.ack("rate")
        yield from self.expect(b"\x38", "end of the rate change")
        yield from self.expect(b"\x5A", "host ready")
        self.line.event("ready")
        self.ack("ready")
        yield from self.expect(PREAMBLE, "preamble")
        self.line.event("preamble")
        self.ack("preamble")
        size, zero = struct.unpack("<II", (yield 8))
        if (size, zero) != (BOOTLOADER_SIZE, 0):
            self.lost(f"bootloader size {size} {zero}")
        bootloader = yield size
        with open(self.line.args.bootloader, "rb") as source:
            same = source.read() == bootloader
        self.line.event(f"bootloader {size} {'same' if same else 'differs'}")
        self.ack("bootloader")
        yield from self.expect(bytes([HELLO]), "0x4A")
        self.ack("binhello")
        info = yield BINARY_INFO
        size, one, crc, base, block, kind = struct.unpack("<IIIIIB", info[:21])
        self.line.event(f"info size={size} crc=0x{crc:08X}")
        if (one, base, block, kind) != (1, 0x10000000, 1024, 2) or any(info[21:]):
            self.line.error(f"binary info {info.hex(' ')}")
        self.ack("info")
        self.ack("init", delay=ERASE_DELAY)
        self.line.event("erase")
        self.ack("erase", delay=ERASE_DELAY)
        yield from self.receive_image(size, crc, PIECE, "piece")


def module_maker(chip):
    return lambda args: (lambda line: Module(line, chip))


CHIPS = {chip: module_maker(chip) for chip in ("sta8089", "sta8100", "sta9100")}
