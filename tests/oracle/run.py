#!/usr/bin/env python3
"""Runs the oracles: each engine module tests/oracle/engine_*.py generates a
problem per seed, runs the program on it and compares what it writes with an
independent model of the manual's definitions.

    python3 tests/oracle/run.py --bin DIR [--engine NAME ...] [--seeds N | --seed S]
                                [--long] [--jobs J] [--keep] [--stats]

A module defines NAME, CI_SEEDS, LONG_SEEDS and
check(seed, tools, workdir) -> list of failure messages. Every seed runs in a
temporary folder of its own, removed afterwards unless --keep is given.
Prints per engine "ORACLE <name>: N passed, F failed", each failure with its
seed, its messages and the command that replays it, and last
"N passed, F failed" over all engines; exits 1 when any failed.
"""

from __future__ import annotations

import argparse
import concurrent.futures
import importlib
import os
import pathlib
import shlex
import sys
import tempfile
import time
import traceback

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
sys.dont_write_bytecode = True  # no __pycache__ in the source tree

from zevaproblem import Tools  # noqa: E402


def discover():
    """(module name, module or None, import error) for every engine_*.py."""
    out = []
    for path in sorted(HERE.glob("engine_*.py")):
        name = path.stem
        try:
            out.append((name, importlib.import_module(name), None))
        except Exception:
            out.append((name, None, traceback.format_exc()))
    return out


def run_one(module_name: str, seed: int, solve: str, mkdata: str, keep: bool):
    """Runs one seed in a worker process; returns (seed, messages, folder,
    seconds, what the seed added to the module's STATS counts)."""
    module = importlib.import_module(module_name)
    tools = Tools(pathlib.Path(solve), pathlib.Path(mkdata))
    workdir = pathlib.Path(tempfile.mkdtemp(prefix=f"zeva-oracle-{module.NAME}-{seed}-"))
    started = time.monotonic()
    before = dict(getattr(module, "STATS", {}))
    try:
        messages = list(module.check(seed, tools, workdir))
    except Exception:
        messages = ["the oracle raised:\n" + traceback.format_exc()]
    seconds = time.monotonic() - started
    seen = {k: v - before.get(k, 0) for k, v in getattr(module, "STATS", {}).items() if v != before.get(k, 0)}
    if not keep:
        import shutil
        shutil.rmtree(workdir, ignore_errors=True)
    return seed, messages, str(workdir), seconds, seen


DIED = ("the oracle's own process died (a crash inside a library it calls, e.g. the LP solver; "
        "the program runs in processes of its own)")


def run_seeds(pool, jobs, module_name, seeds, solve, mkdata, keep):
    """Runs the seeds in the pool; returns the pool (a new one where a crash
    of a worker broke it) and the results sorted by seed. A crashing worker
    takes its pool down: the seeds it did not finish run again in a new one,
    and a seed that breaks a pool of its own alone counts as failed."""
    results = {}
    pending = list(seeds)
    alone = False
    while pending:
        broke = False
        if alone:
            for s in pending:
                single = concurrent.futures.ProcessPoolExecutor(max_workers=1)
                try:
                    results[s] = single.submit(run_one, module_name, s, solve, mkdata, keep).result()
                except concurrent.futures.process.BrokenProcessPool:
                    results[s] = (s, [DIED], "", 0.0, {})
                finally:
                    single.shutdown()
            break
        futures = {pool.submit(run_one, module_name, s, solve, mkdata, keep): s for s in pending}
        for f in concurrent.futures.as_completed(futures):
            try:
                results[futures[f]] = f.result()
            except concurrent.futures.process.BrokenProcessPool:
                broke = True
        left = [s for s in pending if s not in results]
        if broke:
            pool.shutdown()
            pool = concurrent.futures.ProcessPoolExecutor(max_workers=max(1, jobs))
            alone = len(left) == len(pending)  # no progress: find the seed that breaks it
        pending = left
    return pool, sorted(results.values(), key=lambda r: r[0])


def main(argv=None) -> int:
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--bin", required=True, help="folder of zeva-solve and zeva-mkdata")
    ap.add_argument("--engine", action="append", default=[], help="run only this engine (NAME), repeatable")
    g = ap.add_mutually_exclusive_group()
    g.add_argument("--seeds", type=int, help="seeds 0..N-1 of every engine")
    g.add_argument("--seed", type=int, action="append", help="only this seed (repeatable)")
    ap.add_argument("--long", action="store_true", help="LONG_SEEDS seeds of every engine")
    ap.add_argument("--jobs", type=int, default=min(8, os.cpu_count() or 1))
    ap.add_argument("--keep", action="store_true", help="keep every seed's folder")
    ap.add_argument("--stats", action="store_true", help="print what each engine counted (its STATS) over the seeds")
    args = ap.parse_args(argv)

    bindir = pathlib.Path(args.bin).resolve()
    solve, mkdata = bindir / "zeva-solve", bindir / "zeva-mkdata"
    for b in (solve, mkdata):
        if not os.access(b, os.X_OK):
            print(f"run.py: {b} is not an executable program", file=sys.stderr)
            return 2

    engines = discover()
    known = {m.NAME if m else name for name, m, _ in engines}
    for e in args.engine:
        if e not in known:
            print(f"run.py: no engine named {e} (known: {', '.join(sorted(known))})", file=sys.stderr)
            return 2

    total_pass = total_fail = 0
    me = shlex.quote(os.path.relpath(__file__)) if not os.path.isabs(sys.argv[0]) else shlex.quote(__file__)
    pool = concurrent.futures.ProcessPoolExecutor(max_workers=max(1, args.jobs))
    try:
        for module_name, module, error in engines:
            if module is None:
                if args.engine and module_name not in args.engine:
                    continue
                print(f"ORACLE {module_name}: 0 passed, 1 failed")
                print(f"  {module_name}.py does not import:\n" + indent(error))
                total_fail += 1
                continue
            if args.engine and module.NAME not in args.engine:
                continue
            if args.seed:
                seeds = list(args.seed)
            elif args.seeds is not None:
                seeds = list(range(args.seeds))
            else:
                seeds = list(range(module.LONG_SEEDS if args.long else module.CI_SEEDS))
            started = time.monotonic()
            pool, results = run_seeds(pool, args.jobs, module_name, seeds, str(solve), str(mkdata), args.keep)
            failed = [r for r in results if r[1]]
            passed = len(results) - len(failed)
            print(f"ORACLE {module.NAME}: {passed} passed, {len(failed)} failed")
            print(f"  ({len(seeds)} seeds in {time.monotonic() - started:.1f} s)")
            if args.stats:
                counts = {}
                for r in results:
                    for k, v in r[4].items():
                        counts[k] = counts.get(k, 0) + v
                for k in sorted(counts):
                    print(f"  STATS {k}: {counts[k]}")
                slow = sorted(results, key=lambda r: -r[3])[:5]
                print("  slowest seeds: " + ", ".join(f"{r[0]} ({r[3]:.1f} s)" for r in slow))
            for seed, messages, folder, _, _ in failed:
                print(f"  seed {seed}:")
                for m in messages:
                    print(indent(m, "    "))
                replay = f"{shlex.quote(sys.executable)} {me} --bin {shlex.quote(str(bindir))} --engine {module.NAME} --seed {seed} --keep"
                print(f"    replay: {replay}")
                if args.keep:
                    print(f"    folder: {folder}")
            if args.keep and not failed:
                for seed, _, folder, _, _ in results:
                    print(f"  seed {seed} folder: {folder}")
            total_pass += passed
            total_fail += len(failed)
            sys.stdout.flush()
    finally:
        pool.shutdown()
    print(f"{total_pass} passed, {total_fail} failed")
    return 1 if total_fail else 0


def indent(text: str, prefix: str = "    ") -> str:
    return "\n".join(prefix + line for line in str(text).rstrip("\n").split("\n"))


if __name__ == "__main__":
    sys.exit(main())
