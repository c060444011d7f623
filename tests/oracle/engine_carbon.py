"""Oracle of the carbon footprint cap: zeva-solve F.ZVF --co2e FACTORS
--co2e-max C --footprint fp.txt --feeds-csv f.csv --limits-csv l.csv.

Definition (help/manual/komut-satiri.html, "Karbon ayak izi"): every feed has
a factor f (kg CO2e per kg as fed, without land-use change). A compound
feed's footprint is kg CO2e per tonne, 1000 * sum(f_j x_j) / sum(x_j) over
its shares x; a ration's is kg CO2e per animal and day, sum(f_j * as-fed kg_j),
the as-fed kg of a feed being its dry matter x_j over its KMO / 100. The cap
C is one more limit: footprint <= C. The cheapest formula under it, and the
cap's shadow price: the change of the cost per tonne of a compound feed (per
animal and day of a ration) per kg CO2e of the cap.

The oracle adds that row to the manual's model (zevaproblem.lp_model; a
compound feed's shares add up to its AGIRLIK value W, so the row is
sum(1000 f_j / W x_j) <= C) and solves it with HiGHS. Compared: the status;
the cost of the program's formula (from the feeds list) against HiGHS's
optimum; the footprint the report prints against the one recomputed by hand
from the program's formula; the report's shadow price against HiGHS's
marginal of the cap row (times 1000 / W for a compound feed), where the cost
has one slope on both sides of C. A cap below the least footprint any formula
meeting the limits can have must be refused with exit status 4 and a message
naming that least footprint, which HiGHS finds with the factors as the costs.
"""

from __future__ import annotations

import pathlib
import random
import re

from oracle_common import close, violations
from zevaproblem import Row, lp_model, make_zvf, num, random_problem, read_csv, replay_command, run_solve, solve_model

NAME = "carbon"
CI_SEEDS = 16
LONG_SEEDS = 400

REL = 1e-6

# What the seeds checked (run.py --stats).
STATS = {"capped": 0, "unmet": 0, "shadow compared": 0, "binding": 0, "no plain optimum": 0}


def draw(seed: int):
    rng = random.Random(seed)
    kind = "K" if seed % 2 == 0 else "G"
    for _ in range(40):
        p = random_problem(rng, name="C1", kind=kind, unpriced=False, edge_values=False,
                           slack=rng.uniform(0.3, 1.0))
        if kind == "K" and (p.nutrients[0].name != "AGIRLIK" or not p.nutrients[0].fix):
            continue
        model = lp_model(p)
        if solve_model(model).optimal:
            break
    factors = {f.name: (round(rng.uniform(0.02, 3.0), 4), round(rng.uniform(0.0, 1.0), 4)) for f in p.feeds}
    return rng, p, factors


def cap_row(model, factors, cap: float) -> Row:
    p = model.problem
    if p.kind == "K":
        w = p.nutrients[0].fix
        coef = [1000.0 * factors[name][0] / w for name in model.feeds]
    else:
        coef = [factors[name][0] * 100.0 / d for name, d in zip(model.feeds, model.dm_pct)]
    return Row("CO2e", "nutrient", "Üst", coef, cap, cap)


def shadow_scale(model) -> float:
    return 1000.0 / model.problem.nutrients[0].fix if model.problem.kind == "K" else 1.0


def write_factors(path: pathlib.Path, factors, turkish: bool) -> None:
    """Turkish: ';' cells, decimal commas, Windows-1254, as LibreOffice saves
    a Turkish sheet; else ',' cells and points in UTF-8."""
    sep = ";" if turkish else ","
    lines = [sep.join(["Yem maddesi", "CO2e", "LUC"])]
    for name, (co2e, luc) in factors.items():
        a, b = f"{co2e:.4f}", f"{luc:.4f}"
        if turkish:
            a, b = a.replace(".", ","), b.replace(".", ",")
        lines.append(sep.join([name, a, b]))
    data = "\r\n".join(lines) + "\r\n"
    path.write_bytes(data.encode("cp1254") if turkish else data.encode("utf-8"))


def report_value(text: str, label: str):
    m = re.search(re.escape(label) + r"\s*:\s*(en az )?(-?[0-9]+(?:\.[0-9]+)?)", text)
    return float(m.group(2)) if m else None


def check(seed: int, tools, workdir: pathlib.Path) -> list[str]:
    rng, problem, factors = draw(seed)
    model = lp_model(problem)
    plain = solve_model(model)
    if not plain.optimal:
        STATS["no plain optimum"] += 1
        return []  # nothing to cap; the single oracle holds the plain status
    least_row = cap_row(model, factors, 0.0)
    least = solve_model(model, cost=least_row.coef)
    if not least.optimal:
        return [f"HiGHS finds the least footprint of a feasible problem not optimal (status {least.status})"]
    least_fp = least.cost
    plain_fp = sum(c * v for c, v in zip(least_row.coef, plain.x))
    unmet = seed % 4 == 3 and least_fp > 1e-3
    if unmet:
        cap = round(least_fp * 0.9, 4)
    else:
        cap = round(least_fp + rng.uniform(0.15, 0.85) * max(0.0, plain_fp - least_fp), 4)
        cap = max(cap, round(least_fp, 4) + 0.001)
    [zvf] = make_zvf(tools, [problem], workdir)
    write_factors(workdir / "k.csv", factors, turkish=seed % 3 != 0)
    cap_text = f"{cap:.4f}".replace(".", ",") if seed % 2 else f"{cap:.4f}"
    args = [zvf, "--co2e", "k.csv", "--co2e-max", cap_text, "--footprint", "fp.txt", "--feeds-csv", "f.csv"]
    run = run_solve(tools, args, workdir)
    cmd = f"cd {workdir} && " + replay_command(tools, args)
    stderr = run.stderr.decode("utf-8", "replace").strip()
    out = []

    capped = model.rows + [cap_row(model, factors, cap)]
    ref = solve_model(model, rows=capped)
    if unmet:
        STATS["unmet"] += 1
        if run.returncode != 4:
            return [f"a cap {cap} below the least footprint {least_fp!r}: exit status {run.returncode}, expected 4 "
                    f"(stderr: {stderr[:300]}); run: {cmd}"]
        m = re.search(r"sınırı karşılanamıyor; en az (-?[0-9.]+) mümkün", stderr)
        if not m:
            out.append(f"an unmet cap, yet standard error does not say so with the least footprint: {stderr[:300]}")
        elif not close(float(m.group(1)), least_fp, 1e-6, 6e-5):
            out.append(f"least footprint told {m.group(1)}, HiGHS {least_fp!r}")
        if (workdir / "fp.txt").exists():
            out.append("an unmet cap, yet the footprint report was written")
        return out + ([f"run: {cmd}"] if out else [])

    if not ref.optimal:
        return [f"HiGHS finds no optimum under a cap {cap} above the least footprint {least_fp!r}"]
    if run.returncode != 0:
        return [f"exit status {run.returncode} under a cap HiGHS meets (stderr: {stderr[:300]}); run: {cmd}"]
    STATS["capped"] += 1
    feeds = read_csv(workdir / "f.csv")[1:]
    if [r[0] for r in feeds] != model.feeds:
        return [f"feeds list: {[r[0] for r in feeds]}, expected {model.feeds}; run: {cmd}"]
    x = [num(r[2]) for r in feeds]
    bad = violations(model, x) + violations(model.__class__(model.problem, model.feeds, model.feed_cols, model.cost,
                                                            capped, model.dm_pct), x)
    if bad:
        out.append("the program's formula breaks limits: " + "; ".join(bad[:4]))
    cost = sum(c * v for c, v in zip(model.cost, x))
    if not close(cost, ref.cost, REL, 1e-9 * (1.0 + max(abs(c) for c in model.cost))):
        out.append(f"cost under the cap {cost!r}, HiGHS {ref.cost!r}")

    # The footprint by hand from the program's formula.
    if problem.kind == "K":
        total = sum(x)
        by_hand = 1000.0 * sum(factors[n][0] * v for n, v in zip(model.feeds, x)) / total if total else 0.0
    else:
        by_hand = sum(factors[n][0] * v * 100.0 / d for n, v, d in zip(model.feeds, x, model.dm_pct))
    text = (workdir / "fp.txt").read_bytes().decode("cp1254")
    printed = report_value(text, "Toplam, LUC hariç")
    if printed is None or not close(printed, by_hand, 1e-6, 6e-5):
        out.append(f"footprint printed {printed}, by hand from the formula {by_hand!r}")
    if printed is not None and printed > cap + 6e-5 + 1e-6 * cap:
        out.append(f"footprint printed {printed} above the cap {cap}")

    # The shadow price, where the cost has one slope on both sides of the cap.
    shadow = report_value(text, "Gölge fiyat")
    h = max(1e-4, 1e-4 * cap)
    up = solve_model(model, rows=model.rows + [cap_row(model, factors, cap + h)])
    down = solve_model(model, rows=model.rows + [cap_row(model, factors, cap - h)])
    if up.optimal and down.optimal:
        s_up, s_down = (up.cost - ref.cost) / h, (ref.cost - down.cost) / h
        scale = shadow_scale(model)
        if close(s_up, s_down, 1e-5, 1e-7):
            STATS["shadow compared"] += 1
            STATS["binding"] += abs(ref.duals[-1]) > 1e-9
            expected = ref.duals[-1] * scale
            if shadow is None or not close(shadow, expected, 1e-5, 2e-6):
                out.append(f"shadow price printed {shadow}, HiGHS marginal of the cap row {expected!r}")
    if out:
        out.append(f"run: {cmd}")
    return out
