"""Oracle of the cost against footprint curve: zeva-solve F.ZVF --co2e FACTORS
--footprint-curve e.csv [--curve-points N].

Definition (help/manual/komut-satiri.html, "Maliyet - ayak izi eğrisi"; the
footprint and its cap as in engine_carbon.py): cost(C) is the least cost of a
formula meeting the problem's limits and footprint <= C, per tonne of a
compound feed (per animal and day of a ration), for C from the least-cost
formula's footprint down to the least footprint any formula can have. It is
piecewise linear and convex; the curve's points are where its pieces meet,
and a stretch's slope is the cost of one kg CO2e more avoided over it,
-d cost / d C.

HiGHS solves the manual's model with the cap row at many caps, independently
of the program's points: the ends (the least-cost formula's footprint, the
least footprint) against the first and the last point; the cost at every
point; the cost at caps inside every stretch against the straight line of
its two points (a kink the program missed bends HiGHS's cost below it); the
stretch's slope against HiGHS's marginal of the cap row inside it; at every
point between two stretches, HiGHS's marginals just before and after it
differ (a kink), or else the formula's own line bends there. The formula of
every point meets every limit, the cap at its footprint included, and costs
what the point says.
"""

from __future__ import annotations

import csv
import io
import pathlib
import random

from engine_carbon import cap_row, draw, shadow_scale, write_factors
from oracle_common import close, violations
from zevaproblem import LinearModel, make_zvf, replay_command, run_solve, solve_model

NAME = "carbon_curve"
CI_SEEDS = 6
LONG_SEEDS = 200

# What the seeds checked (run.py --stats).
STATS = {"curves": 0, "points": 0, "kinks": 0, "formula-only changes": 0, "single point": 0, "no plain optimum": 0}


def read_curve(path: pathlib.Path):
    """The header and the rows of the curve's Turkish CSV (a BOM, ';' cells,
    decimal commas)."""
    raw = path.read_bytes()
    if not raw.startswith(b"\xef\xbb\xbf"):
        raise ValueError("the curve's CSV does not start with a BOM")
    rows = list(csv.reader(io.StringIO(raw.decode("utf-8-sig"), newline=""), delimiter=";"))
    rows = [r for r in rows if r]

    def value(cell: str):
        cell = cell.strip()
        return None if cell == "" else float(cell.replace(",", "."))

    return rows[0], [[value(c) for c in r] for r in rows[1:]]


def check(seed: int, tools, workdir: pathlib.Path) -> list[str]:
    _, problem, factors = draw(seed + 7919)
    rng = random.Random(seed)
    model = lp_model_of(problem)
    [zvf] = make_zvf(tools, [problem], workdir)
    write_factors(workdir / "k.csv", factors, turkish=seed % 2 == 0)
    steps = rng.choice([2, 5, 13, 40])
    args = [zvf, "--co2e", "k.csv", "--footprint-curve", "e.csv", "--curve-points", str(steps)]
    run = run_solve(tools, args, workdir)
    cmd = f"cd {workdir} && " + replay_command(tools, args)
    stderr = run.stderr.decode("utf-8", "replace").strip()

    plain = solve_model(model)
    if not plain.optimal:
        STATS["no plain optimum"] += 1
        if run.returncode != 1 or (workdir / "e.csv").exists():
            return [f"no formula meets the limits, yet exit status {run.returncode} "
                    f"(file written: {(workdir / 'e.csv').exists()}); run: {cmd}"]
        return []
    if run.returncode != 0:
        return [f"exit status {run.returncode} (stderr: {stderr[:300]}); run: {cmd}"]

    scale = shadow_scale(model)  # the model's cost to the curve's (per tonne)
    row0 = cap_row(model, factors, 0.0)
    least = solve_model(model, cost=row0.coef)
    least_fp = least.cost
    plain_fp = sum(a * v for a, v in zip(row0.coef, plain.x))

    def cost_at(cap: float):
        r = solve_model(model, rows=model.rows + [cap_row(model, factors, cap)])
        return r if r.optimal else None

    header, rows = read_curve(workdir / "e.csv")
    out = []
    feeds = header[4:]
    if problem.kind == "G":
        feeds = [f[: -len(" (kuru madde)")] if f.endswith(" (kuru madde)") else f for f in feeds]
    unknown = [f for f in feeds if f not in model.feeds]
    if unknown:
        return [f"the curve's columns name feeds the problem lacks: {unknown}; run: {cmd}"]
    points = [(r[1], r[2], r[3], r[4:]) for r in rows]
    STATS["curves"] += 1
    STATS["points"] += len(points)
    fp_tol = 2e-6 * max(1.0, plain_fp)

    def cost_tol(c: float) -> float:
        return 1e-6 * max(1.0, abs(c)) + 1e-7 * scale

    # The ends.
    if not close(points[0][0], plain_fp, 1e-7, fp_tol):
        out.append(f"first point's footprint {points[0][0]!r}, the least-cost formula's {plain_fp!r}")
    if not close(points[0][1], plain.cost * scale, 1e-7, cost_tol(plain.cost * scale)):
        out.append(f"first point's cost {points[0][1]!r}, the least cost {plain.cost * scale!r}")
    if not close(points[-1][0], least_fp, 1e-7, fp_tol):
        out.append(f"last point's footprint {points[-1][0]!r}, the least footprint {least_fp!r}")
    if len(points) == 1:
        STATS["single point"] += 1
        if plain_fp - least_fp > fp_tol:
            out.append(f"one point, yet the footprint runs from {plain_fp!r} down to {least_fp!r}")
    if any(b[0] >= a[0] for a, b in zip(points, points[1:])):
        out.append(f"footprints not falling: {[p[0] for p in points]}")
    if points[-1][2] is not None:
        out.append("the last point has a slope")

    # Every point: HiGHS's cost there, the formula meets the limits and the
    # cap, and costs what the point says.
    for k, (fp, cost, _, amounts) in enumerate(points):
        ref = cost_at(max(fp, least_fp))
        if ref is None:
            out.append(f"point {k + 1}: HiGHS finds no optimum at the cap {fp!r}")
            continue
        if not close(cost, ref.cost * scale, 1e-7, cost_tol(cost)):
            out.append(f"point {k + 1} at {fp!r}: cost {cost!r}, HiGHS {ref.cost * scale!r}")
        x = [0.0] * len(model.feeds)
        for name, a in zip(feeds, amounts):
            x[model.feeds.index(name)] = (a or 0.0) / scale if problem.kind == "K" else (a or 0.0)
        capped = LinearModel(model.problem, model.feeds, model.feed_cols, model.cost,
                             model.rows + [cap_row(model, factors, fp + fp_tol)], model.dm_pct)
        bad = violations(capped, x, rel=1e-6)
        if bad:
            out.append(f"point {k + 1}: the formula breaks " + "; ".join(bad[:3]))
        mine = sum(c * v for c, v in zip(model.cost, x)) * scale
        if not close(mine, cost, 1e-7, cost_tol(cost)):
            out.append(f"point {k + 1}: its formula costs {mine!r}, the point says {cost!r}")

    # Every stretch: straight (HiGHS's cost inside on the line of its ends),
    # its slope HiGHS's marginal of the cap.
    marginals = []
    for k in range(len(points) - 1):
        (fa, ca, slope, _), (fb, cb, _, _) = points[k], points[k + 1]
        if slope is None:
            out.append(f"stretch {k + 1}: no slope")
            marginals.append(None)
            continue
        expected = (cb - ca) / (fa - fb)
        if not close(slope, expected, 1e-7, 1e-7 * (1.0 + abs(slope))):
            out.append(f"stretch {k + 1}: slope {slope!r}, its ends give {expected!r}")
        for t in (0.25, 0.5, 0.75):
            cap = fa + t * (fb - fa)
            ref = cost_at(cap)
            if ref is None:
                out.append(f"stretch {k + 1}: HiGHS finds no optimum at the cap {cap!r}")
                continue
            line = ca + t * (cb - ca)
            if not close(ref.cost * scale, line, 1e-6, cost_tol(line)):
                out.append(f"stretch {k + 1} at {cap!r}: HiGHS's cost {ref.cost * scale!r}, the stretch's line "
                           f"{line!r} (a change point missed?)")
            if t == 0.5:
                marginal = -ref.duals[-1] * scale
                marginals.append(marginal)
                if not close(slope, marginal, 1e-5, 1e-6 * (1.0 + abs(marginal))):
                    out.append(f"stretch {k + 1}: slope {slope!r}, HiGHS's marginal of the cap {marginal!r}")
    # Between two stretches: a kink of HiGHS's cost, or a bend of the formula.
    for k in range(1, len(points) - 1):
        before, after = marginals[k - 1], marginals[k]
        if before is None or after is None:
            continue
        if not close(before, after, 1e-5, 1e-6 * (1.0 + abs(before))):
            STATS["kinks"] += 1
            continue
        STATS["formula-only changes"] += 1
        (fa, _, _, xa), (fp, _, _, xp), (fb, _, _, xb) = points[k - 1], points[k], points[k + 1]
        t = (fa - fp) / (fa - fb)
        straight = all(abs(p - (a + t * (b - a))) <= 1e-6 * max(1.0, abs(p))
                       for a, p, b in zip(xa, xp, xb))
        if straight:
            out.append(f"point {k + 1} at {fp!r}: neither the cost nor the formula bends there")
    if out:
        out.append(f"run: {cmd}")
    return out


def lp_model_of(problem):
    from zevaproblem import lp_model
    return lp_model(problem)
