"""Oracle of the cost against methane curve of a daily ration: zeva-solve
G.ZVF --body-weight BW --milk-fat MF [--methane-equation ipcc --ym YM]
--methane-curve e.csv [--curve-points N].

Definition (help/manual/komut-satiri.html, "Maliyet - ayak izi eğrisi", and
"Metan salımı" for the methane as in engine_methane.py): cost(C) is the
least cost per animal and day of a ration meeting the problem's limits with
its methane (MJ CH4 a day) at most C, for C from the least-cost ration's
methane down to the least methane any ration can have. The curve's points
are where its pieces meet; a stretch's slope is the cost of one more MJ of
methane avoided over it (TL/MJ CH4).

HiGHS solves the manual's model with the methane row sum(a_j x_j) <= C - c at
caps of its own choosing around the program's points: the first point costs
the least cost; the last point's methane is the least methane (HiGHS with
the a_j as costs); every point costs HiGHS's optimum at its methane; inside
every stretch HiGHS's cost lies on the stretch's line (a missed change point
bends it below), and the stretch's slope is HiGHS's marginal of the cap row
there. Each point's ration meets every limit and the cap at its methane, and
costs what the point says.
"""

from __future__ import annotations

import pathlib

from engine_carbon_curve import read_curve
from engine_methane import cap_row, draw, linear_form
from oracle_common import close, violations
from zevaproblem import LinearModel, lp_model, make_zvf, replay_command, run_solve, solve_model

NAME = "methane_curve"
CI_SEEDS = 4
LONG_SEEDS = 150

STATS = {"curves": 0, "points": 0, "single point": 0, "ipcc": 0, "no plain optimum": 0}


def check(seed: int, tools, workdir: pathlib.Path) -> list[str]:
    rng, problem, inputs = draw(seed + 31)
    model = lp_model(problem)
    [zvf] = make_zvf(tools, [problem], workdir)
    args = [zvf]
    if inputs["equation"] == "ipcc":
        STATS["ipcc"] += 1
        args += ["--methane-equation", "ipcc", "--ym", f"{inputs['ym']:.2f}".replace(".", ",")]
    else:
        args += ["--body-weight", f"{inputs['bw']:.1f}", "--milk-fat", f"{inputs['mf']:.2f}".replace(".", ",")]
    args += ["--methane-curve", "e.csv", "--curve-points", str(rng.choice([2, 7, 20]))]
    run = run_solve(tools, args, workdir)
    cmd = f"cd {workdir} && " + replay_command(tools, args)
    stderr = run.stderr.decode("utf-8", "replace").strip()

    plain = solve_model(model)
    if not plain.optimal:
        STATS["no plain optimum"] += 1
        if run.returncode != 1 or (workdir / "e.csv").exists():
            return [f"no ration meets the limits, yet exit status {run.returncode} "
                    f"(file written: {(workdir / 'e.csv').exists()}); run: {cmd}"]
        return []
    if run.returncode != 0:
        return [f"exit status {run.returncode} (stderr: {stderr[:300]}); run: {cmd}"]

    c, a = linear_form(problem, model, inputs)
    least = solve_model(model, cost=a)
    least_mj = c + least.cost

    def cost_at(cap: float):
        r = solve_model(model, rows=model.rows + [cap_row(c, a, cap)])
        return r if r.optimal else None

    header, rows = read_curve(workdir / "e.csv")
    out = []
    if header[1:4] != ["CH4 (MJ CH4/hayvan/gün)", "Maliyet (TL/hayvan/gün)", "Eğim (TL/MJ CH4)"]:
        out.append(f"the curve's titles {header[1:4]}")
    feeds = [f[: -len(" (kuru madde)")] if f.endswith(" (kuru madde)") else f for f in header[4:]]
    unknown = [f for f in feeds if f not in model.feeds]
    if unknown:
        return [f"the curve's columns name feeds the problem lacks: {unknown}; run: {cmd}"]
    points = [(r[1], r[2], r[3], r[4:]) for r in rows]
    STATS["curves"] += 1
    STATS["points"] += len(points)
    STATS["single point"] += len(points) == 1
    mj_tol = 2e-6 * max(1.0, abs(points[0][0]))

    def cost_tol(v: float) -> float:
        return 1e-6 * max(1.0, abs(v))

    if not close(points[0][1], plain.cost, 1e-7, cost_tol(plain.cost)):
        out.append(f"first point's cost {points[0][1]!r}, the least cost {plain.cost!r}")
    if not close(points[-1][0], least_mj, 1e-7, mj_tol):
        out.append(f"last point's methane {points[-1][0]!r}, the least methane {least_mj!r}")
    if any(b[0] >= a_[0] for a_, b in zip(points, points[1:])):
        out.append(f"methane not falling: {[p[0] for p in points]}")
    if points[-1][2] is not None:
        out.append("the last point has a slope")

    for k, (mj, cost, _, amounts) in enumerate(points):
        ref = cost_at(max(mj, least_mj))
        if ref is None:
            out.append(f"point {k + 1}: HiGHS finds no optimum at the cap {mj!r}")
            continue
        if not close(cost, ref.cost, 1e-7, cost_tol(cost)):
            out.append(f"point {k + 1} at {mj!r}: cost {cost!r}, HiGHS {ref.cost!r}")
        x = [0.0] * len(model.feeds)
        for name, v in zip(feeds, amounts):
            x[model.feeds.index(name)] = v or 0.0
        capped = LinearModel(model.problem, model.feeds, model.feed_cols, model.cost,
                             model.rows + [cap_row(c, a, mj + mj_tol)], model.dm_pct)
        bad = violations(capped, x, rel=1e-6)
        if bad:
            out.append(f"point {k + 1}: the ration breaks " + "; ".join(bad[:3]))
        mine = sum(p * v for p, v in zip(model.cost, x))
        if not close(mine, cost, 1e-7, cost_tol(cost)):
            out.append(f"point {k + 1}: its ration costs {mine!r}, the point says {cost!r}")

    for k in range(len(points) - 1):
        (ma, ca, slope, _), (mb, cb, _, _) = points[k], points[k + 1]
        if slope is None:
            out.append(f"stretch {k + 1}: no slope")
            continue
        for t in (0.3, 0.5):
            cap = ma + t * (mb - ma)
            ref = cost_at(cap)
            if ref is None:
                out.append(f"stretch {k + 1}: HiGHS finds no optimum at the cap {cap!r}")
                continue
            line = ca + t * (cb - ca)
            if not close(ref.cost, line, 1e-6, cost_tol(line)):
                out.append(f"stretch {k + 1} at {cap!r}: HiGHS's cost {ref.cost!r}, the stretch's line {line!r}")
            if t == 0.5:
                marginal = -ref.duals[-1]
                if not close(slope, marginal, 1e-5, 1e-6 * (1.0 + abs(marginal))):
                    out.append(f"stretch {k + 1}: slope {slope!r}, HiGHS's marginal of the cap {marginal!r}")
    if out:
        out.append(f"run: {cmd}")
    return out
