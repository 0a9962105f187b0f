#!/usr/bin/env python3
"""Resident memory of one served Sarvit and one served Tulmek grabber over many files.

    bench/served/served_memory.py BUILD_DIR [requests (1000)] CLIP...

Sends the clips round-robin, one request at a time, to `Sarvit --serve` and to
`Tulmek --serve-grab` (grab at 1 s into a scratch picture) and prints VmRSS every
100 requests and the peak (VmHWM) at the end. Goal: at most about 100 MB after
1,000 files (the pool replaces a process after 250 requests anyway)."""
import os
import struct
import subprocess
import sys
import tempfile


def rss_kb(pid, field="VmRSS"):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    return -1


def call(proc, args):
    payload = b"".join(a.encode() + b"\0" for a in args)
    proc.stdin.write(struct.pack("<I", len(payload)) + payload)
    proc.stdin.flush()
    header = proc.stdout.read(4)
    if len(header) < 4:
        raise RuntimeError("the served process ended")
    (size,) = struct.unpack("<I", header)
    body = proc.stdout.read(size)
    return struct.unpack("<i", body[:4])[0]


def main():
    build = sys.argv[1]
    count = int(sys.argv[2])
    clips = sys.argv[3:]
    scratch = tempfile.mkdtemp()
    picture = os.path.join(scratch, "p.jpg")
    for tool, option, make in (
        ("Sarvit", "--serve", lambda c: [c]),
        ("Tulmek", "--serve-grab",
         lambda c: ["-i", c, "-ss", "0:00:01.000", "-f", "image2", "-vframes", "1", "-y", picture, "-context", "1"]),
    ):
        proc = subprocess.Popen([os.path.join(build, "Orvane", tool), option], stdin=subprocess.PIPE,
                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        failures = 0
        line = []
        for i in range(count):
            failures += call(proc, make(clips[i % len(clips)])) != 0
            if (i + 1) % 100 == 0:
                line.append(f"{rss_kb(proc.pid) // 1024}")
        print(f"{tool} {option}: {count} requests, {failures} failed; VmRSS (MB) every 100: {' '.join(line)}; "
              f"peak {rss_kb(proc.pid, 'VmHWM') // 1024} MB")
        proc.stdin.close()
        proc.wait()
    os.remove(picture) if os.path.exists(picture) else None
    os.rmdir(scratch)


main()
