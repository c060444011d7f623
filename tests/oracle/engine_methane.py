"""Oracle of a ration's methane cap: zeva-solve G.ZVF --body-weight BW
--milk-fat MF [--methane-equation ipcc --ym YM] [--gwp G]
(--methane-max C | --methane-cut P) --footprint fp.txt --feeds-csv f.csv.

Definition (help/manual/komut-satiri.html, "Metan salımı"): per animal and
day, with x_j the kg of dry matter of feed j and D their sum,
  Moraes et al. (2014): CH4 (MJ) = -9.311 + 0.042 GEI + 0.094 NDF - 0.381 EE
                                   + 0.008 BW + 1.621 MF,
    NDF and EE (the HY row) in % of the dry matter: 100 sum(c_j x_j) / D for
    contents c_j per kg of dry matter (Kg/Kg; a "%" row holds 100 c_j, a
    "g/Kg" row 1000 c_j);
  IPCC 2019 Tier 2: CH4 (MJ) = GEI x Ym / 100;
GEI = sum(GE_j x_j) when the problem has a GE row (MJ/Kg), else 18.45 x D.
g a day = MJ / 55.65 x 1000, kg CO2e a day = MJ / 55.65 x GWP.

With D fixed by the KMT row, CH4 = c + sum(a_j x_j): the oracle adds the row
sum(a_j x_j) <= C - c to the manual's model (zevaproblem.lp_model) and solves
it with HiGHS. Compared: the cost of the program's ration against HiGHS's
optimum; the methane the report prints (MJ, g, CO2e) against the one
recomputed by hand from the program's ration; the shadow price against
HiGHS's marginal of the cap row where the cost has one slope on both sides;
a cap below the least methane possible (HiGHS with the a_j as costs) must
end with exit status 4 and that least methane on standard error. A cut P
caps at (1 - P/100) x the methane of the least-cost ration the program
found: that methane must lie between the least and the most any least-cost
ration has, and the cap told must be the cut of it.
"""

from __future__ import annotations

import pathlib
import random
import re

from oracle_common import close, violations
from zevaproblem import Nutrient, Row, lp_model, make_zvf, num, random_problem, read_csv, replay_command, run_solve, \
    solve_model

NAME = "methane"
CI_SEEDS = 8
LONG_SEEDS = 300

REL = 1e-6

STATS = {"capped": 0, "unmet": 0, "cut": 0, "shadow compared": 0, "binding": 0, "ipcc": 0, "GE row": 0,
         "no plain optimum": 0}

# The equations' numbers, from their sources (not from the program).
MORAES = {"intercept": -9.311, "gei": 0.042, "ndf": 0.094, "ee": -0.381, "bw": 0.008, "mf": 1.621}
DEFAULT_GE = 18.45
MJ_PER_KG = 55.65
UNIT_TO_PCT = {"Kg/Kg": 100.0, "%": 1.0, "g/Kg": 0.1}
RESERVED = {"NDF", "HY", "GE", "CH4"}


def draw(seed: int):
    rng = random.Random(seed)
    for _ in range(60):
        p = random_problem(rng, name="M1", kind="G", unpriced=False, edge_values=False,
                           slack=rng.uniform(0.4, 1.0), n_ratios=0)
        if any(n.name.upper() in RESERVED for n in p.nutrients):
            continue
        nf = len(p.feeds)
        # NDF and HY contents per kg of dry matter, written in one of the units.
        for name, lo, hi in (("NDF", 0.05, 0.8), ("HY", 0.005, 0.08)):
            unit = rng.choice(list(UNIT_TO_PCT))
            scale = {"Kg/Kg": 1.0, "%": 100.0, "g/Kg": 1000.0}[unit]
            row = [round(rng.uniform(lo, hi) * scale, 4) if rng.random() < 0.85 else None for _ in range(nf)]
            p.nutrients.append(Nutrient(name, unit))
            p.matrix.append(row)
        if seed % 3 == 1:
            p.nutrients.append(Nutrient("GE", "MJ/Kg"))
            p.matrix.append([round(rng.uniform(12.0, 22.0), 4) for _ in range(nf)])
        p = p.quantized()
        if solve_model(lp_model(p)).optimal:
            break
    inputs = {"equation": "ipcc" if seed % 4 == 2 else "moraes", "bw": round(rng.uniform(450, 750), 1),
              "mf": round(rng.uniform(2.8, 4.8), 2), "ym": round(rng.uniform(5.0, 7.5), 2),
              "gwp": rng.choice([None, 27.0, 28.5])}
    return rng, p, inputs


def pct_contents(problem, model, name: str) -> list[float]:
    i = problem.nutrient_index(name)
    factor = UNIT_TO_PCT[problem.nutrients[i].unit]
    return [problem.content(i, j) * factor for j in model.feed_cols]


def energy_contents(problem, model):
    if "GE" not in [n.name for n in problem.nutrients]:
        return None
    i = problem.nutrient_index("GE")
    return [problem.content(i, j) for j in model.feed_cols]


def methane_by_hand(problem, model, inputs, x) -> float:
    """The equation over a ration x (kg of dry matter per variable)."""
    d = sum(x)
    ge = energy_contents(problem, model)
    gei = sum(g * v for g, v in zip(ge, x)) if ge else DEFAULT_GE * d
    if inputs["equation"] == "ipcc":
        return gei * inputs["ym"] / 100.0
    ndf = sum(c * v for c, v in zip(pct_contents(problem, model, "NDF"), x)) / d if d else 0.0
    ee = sum(c * v for c, v in zip(pct_contents(problem, model, "HY"), x)) / d if d else 0.0
    return (MORAES["intercept"] + MORAES["gei"] * gei + MORAES["ndf"] * ndf + MORAES["ee"] * ee
            + MORAES["bw"] * inputs["bw"] + MORAES["mf"] * inputs["mf"])


def linear_form(problem, model, inputs):
    """(c, a): CH4 = c + sum(a_j x_j) while the dry matter is the KMT row's D."""
    d = problem.nutrients[problem.nutrient_index("KMT")].fix
    ge = energy_contents(problem, model)
    n = len(model.feeds)
    if inputs["equation"] == "ipcc":
        if ge:
            return 0.0, [g * inputs["ym"] / 100.0 for g in ge]
        return DEFAULT_GE * d * inputs["ym"] / 100.0, [0.0] * n
    ndf = pct_contents(problem, model, "NDF")
    ee = pct_contents(problem, model, "HY")
    a = [MORAES["ndf"] * u / d + MORAES["ee"] * v / d for u, v in zip(ndf, ee)]
    c = MORAES["intercept"] + MORAES["bw"] * inputs["bw"] + MORAES["mf"] * inputs["mf"]
    if ge:
        a = [ai + MORAES["gei"] * g for ai, g in zip(a, ge)]
    else:
        c += MORAES["gei"] * DEFAULT_GE * d
    return c, a


def cap_row(c, a, cap: float) -> Row:
    return Row("CH4", "nutrient", "Üst", a, cap - c, cap)


def report_value(text: str, label: str):
    m = re.search(re.escape(label) + r"\s*:\s*%?(-?[0-9]+(?:\.[0-9]+)?)", text)
    return float(m.group(1)) if m else None


def check(seed: int, tools, workdir: pathlib.Path) -> list[str]:
    rng, problem, inputs = draw(seed)
    model = lp_model(problem)
    plain = solve_model(model)
    if not plain.optimal:
        STATS["no plain optimum"] += 1
        return []
    c, a = linear_form(problem, model, inputs)
    least = solve_model(model, cost=a)
    most = solve_model(model, cost=[-v for v in a])
    if not least.optimal or not most.optimal:
        return [f"HiGHS finds the least or most methane of a feasible problem not optimal"]
    least_mj = c + least.cost
    most_mj = c - most.cost
    plain_mj = c + sum(v * xv for v, xv in zip(a, plain.x))
    span = most_mj - least_mj
    cut = None
    unmet = seed % 5 == 4 and span > 1e-3
    if unmet:
        cap = round(least_mj - max(0.5, 0.1 * abs(least_mj)), 4)
    elif seed % 5 == 3 and plain_mj - least_mj > 1e-2 * max(1.0, abs(plain_mj)):
        cut = round(rng.uniform(0.05, 0.9) * (plain_mj - least_mj) / abs(plain_mj) * 100.0, 2)
        cut = max(cut, 0.01)
    else:
        cap = round(least_mj + rng.uniform(0.1, 1.1) * max(0.0, plain_mj - least_mj), 4)
        cap = max(cap, round(least_mj, 4) + 0.001)
    if unmet and cap < 0:
        cap = 0.0
        if least_mj <= 1e-3:
            unmet = False
            cap = round(plain_mj + 1.0, 4)

    [zvf] = make_zvf(tools, [problem], workdir)
    args = [zvf]
    if inputs["equation"] == "ipcc":
        STATS["ipcc"] += 1
        args += ["--methane-equation", "ipcc", "--ym", f"{inputs['ym']:.2f}".replace(".", ",")]
    else:
        args += ["--body-weight", f"{inputs['bw']:.1f}", "--milk-fat", f"{inputs['mf']:.2f}".replace(".", ",")]
    if inputs["gwp"] is not None:
        args += ["--gwp", f"{inputs['gwp']:g}"]
    if cut is not None:
        args += ["--methane-cut", f"{cut:.2f}"]
    else:
        args += ["--methane-max", f"{cap:.4f}".replace(".", ",") if seed % 2 else f"{cap:.4f}"]
    args += ["--footprint", "fp.txt", "--feeds-csv", "f.csv"]
    STATS["GE row"] += energy_contents(problem, model) is not None
    run = run_solve(tools, args, workdir)
    cmd = f"cd {workdir} && " + replay_command(tools, args)
    stderr = run.stderr.decode("utf-8", "replace").strip()
    out = []

    if unmet:
        STATS["unmet"] += 1
        if run.returncode != 4:
            return [f"a cap {cap} below the least methane {least_mj!r}: exit status {run.returncode}, expected 4 "
                    f"(stderr: {stderr[:300]}); run: {cmd}"]
        m = re.search(r"MJ/gün metan sınırı karşılanamıyor; en az (-?[0-9.]+) mümkün", stderr)
        if not m:
            out.append(f"an unmet cap, yet standard error does not say so with the least methane: {stderr[:300]}")
        elif not close(float(m.group(1)), least_mj, 1e-6, 6e-5):
            out.append(f"least methane told {m.group(1)}, HiGHS {least_mj!r}")
        if (workdir / "fp.txt").exists():
            out.append("an unmet cap, yet the footprint report was written")
        return out + ([f"run: {cmd}"] if out else [])

    if run.returncode != 0:
        return [f"exit status {run.returncode} under a cap HiGHS meets (stderr: {stderr[:300]}); run: {cmd}"]
    text = (workdir / "fp.txt").read_bytes().decode("cp1254")
    if cut is not None:
        STATS["cut"] += 1
        told = re.search(r"Azaltma\s*:\s*%([0-9.]+), en ucuz rasyonun (-?[0-9.]+) MJ/gün", text)
        if not told:
            return [f"a cut, yet the report does not tell it; run: {cmd}"]
        base = float(told.group(2))
        # The methane of some least-cost ration: between the least and the
        # most any ration of the plain optimum's cost has.
        at_cost = model.rows + [Row("maliyet", "nutrient", "Üst", model.cost,
                                    plain.cost + 1e-9 * (1.0 + abs(plain.cost)), plain.cost)]
        lo = solve_model(model, cost=a, rows=at_cost)
        hi = solve_model(model, cost=[-v for v in a], rows=at_cost)
        if lo.optimal and hi.optimal and not (c + lo.cost - 6e-5 <= base <= c - hi.cost + 6e-5):
            out.append(f"the least-cost ration's methane told {base}, HiGHS: between {c + lo.cost!r} and "
                       f"{c - hi.cost!r}")
        cap = (1.0 - cut / 100.0) * base
        told_cap = report_value(text, "Metan sınırı")
        if told_cap is None or not close(told_cap, cap, 1e-6, 1.2e-4):
            out.append(f"the cut's cap told {told_cap}, (1 - {cut}/100) x {base} = {cap!r}")
    STATS["capped"] += 1
    capped = model.rows + [cap_row(c, a, cap)]
    ref = solve_model(model, rows=capped)
    if not ref.optimal:
        return out + [f"HiGHS finds no optimum under a cap {cap} above the least methane {least_mj!r}; run: {cmd}"]
    feeds = read_csv(workdir / "f.csv")[1:]
    if [r[0] for r in feeds] != model.feeds:
        return [f"feeds list: {[r[0] for r in feeds]}, expected {model.feeds}; run: {cmd}"]
    x = [num(r[2]) for r in feeds]
    held = model.rows + [cap_row(c, a, cap + (1e-4 if cut is not None else 0.0))]
    bad = violations(model, x) + violations(model.__class__(model.problem, model.feeds, model.feed_cols, model.cost,
                                                            held, model.dm_pct), x)
    if bad:
        out.append("the program's ration breaks limits: " + "; ".join(bad[:4]))
    cost = sum(cv * v for cv, v in zip(model.cost, x))
    tol = 1e-9 * (1.0 + max(abs(cv) for cv in model.cost))
    if cut is None:
        if not close(cost, ref.cost, REL, tol):
            out.append(f"cost under the cap {cost!r}, HiGHS {ref.cost!r}")
    else:
        # The cap from the report's rounded figures: the program's lies within
        # their last digit, and so does its cost between HiGHS's at either end.
        looser = solve_model(model, rows=model.rows + [cap_row(c, a, cap + 1e-4)])
        tighter = solve_model(model, rows=model.rows + [cap_row(c, a, cap - 1e-4)])
        if looser.optimal and tighter.optimal and not (
                looser.cost - REL * abs(looser.cost) - tol <= cost <= tighter.cost + REL * abs(tighter.cost) + tol):
            out.append(f"cost under the cut's cap {cost!r}, HiGHS between {looser.cost!r} and {tighter.cost!r}")

    # The methane by hand from the program's ration.
    mj = methane_by_hand(problem, model, inputs, x)
    gwp = inputs["gwp"] if inputs["gwp"] is not None else 27.0
    for label, expected in (("Metan (MJ/gün)", mj), ("Metan (g/gün)", mj / MJ_PER_KG * 1000.0),
                            ("Metan (kg CO2e/gün)", mj / MJ_PER_KG * gwp)):
        printed = report_value(text, label)
        if printed is None or not close(printed, expected, 1e-6, 6e-5):
            out.append(f"{label} printed {printed}, by hand from the ration {expected!r}")
    if mj > cap + 1e-6 * (1.0 + abs(cap)) + (1e-4 if cut is not None else 0.0):
        out.append(f"the ration's methane {mj!r} above the cap {cap}")

    # The shadow price, where the cost has one slope on both sides of the cap.
    shadow = report_value(text, "Gölge fiyat")
    h = max(1e-4, 1e-4 * abs(cap))
    up = solve_model(model, rows=model.rows + [cap_row(c, a, cap + h)])
    down = solve_model(model, rows=model.rows + [cap_row(c, a, cap - h)])
    if up.optimal and down.optimal:
        s_up, s_down = (up.cost - ref.cost) / h, (ref.cost - down.cost) / h
        if close(s_up, s_down, 1e-5, 1e-7):
            STATS["shadow compared"] += 1
            STATS["binding"] += abs(ref.duals[-1]) > 1e-9
            if shadow is None or not close(shadow, ref.duals[-1], 1e-5, 2e-6):
                out.append(f"shadow price printed {shadow}, HiGHS marginal of the cap row {ref.duals[-1]!r}")
    if out:
        out.append(f"run: {cmd}")
    return out
