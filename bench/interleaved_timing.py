#!/usr/bin/env python3
"""Whole-process timing with the commands taking turns, run by run, in alternating order.

Measuring one command's runs after the other's (as hyperfine does) lets a slow stretch of the machine, or
of Wine, fall on one side of a ratio; taking turns spreads it over all of them.

  printf '%s\\t%s\\t%s\\n' "name" "program" "argument" ... | interleaved_timing.py RUNS "name=base" ...

Each input line is a command: its name, then its program and arguments, separated by tabs. Prints every
command's median and, for each "name=base" given, the ratio of the two medians.
"""
import os
import statistics
import sys
import time

WARMUP_ROUNDS = 3
QUIET = [(os.POSIX_SPAWN_OPEN, fd, os.devnull, os.O_WRONLY, 0) for fd in (1, 2)]


def timed_run(argv):
    """Seconds from spawning the program to its end, spawned as directly as Python can (posix_spawn)."""
    start = time.perf_counter()
    pid = os.posix_spawnp(argv[0], argv, os.environ, file_actions=QUIET)
    _, status = os.waitpid(pid, 0)
    elapsed = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{argv} failed: {os.waitstatus_to_exitcode(status)}")
    return elapsed


def main():
    runs = int(sys.argv[1])
    ratios = [pair.split("=", 1) for pair in sys.argv[2:]]
    commands = [line.rstrip("\n").split("\t") for line in sys.stdin if line.strip()]
    times = {command[0]: [] for command in commands}
    for run in range(-WARMUP_ROUNDS, runs):
        for name, *argv in commands if run % 2 == 0 else reversed(commands):
            elapsed = timed_run(argv)
            if run >= 0:
                times[name].append(elapsed)
    medians = {name: statistics.median(values) for name, values in times.items()}
    width = max(len(name) for name in medians)
    for name, median in medians.items():
        print(f"{name:{width}s}  median {median * 1000:8.3f} ms")
    for name, base in ratios:
        print(f"{name} / {base}: {medians[name] / medians[base]:.2f}x")


if __name__ == "__main__":
    main()
