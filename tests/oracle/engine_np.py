"""Oracle of the nitrogen and phosphorus balance and the caps on what an
animal excretes: zeva-solve F.ZVF [--milk-yield KG --milk-protein PCT]
[--n-excreted-max G] [--p-excreted-max G] --footprint fp.txt --feeds-csv f.csv.

Definition (help/manual/komut-satiri.html, "Azot ve fosfor dengesi"): a
feed's nitrogen is its crude protein (the nutrient HP) over 6.25, its
phosphorus the nutrient FOSFOR; a row in g/Kg is taken as it is, one in % as
10 g per kg. A daily ration's N and P coming in are g per animal and day,
sum(content_j * x_j) over the feeds' daily dry matter x; a cow in milk gives
off milk kg * true protein % / 100 * 1000 / 6.38 g of N and 0.9 g of P per kg
of milk, and excretes the rest. A cap C on the N (P) excreted is one more
limit: N in - N milk <= C, i.e. sum(N_j x_j) <= C + N milk. A compound
feed's N and P are kg per tonne, 1000 * sum(content_j x_j) / sum(x) / 1000,
and it takes no cap.

The oracle builds those rows from the problem file's own values (through
zevaproblem.lp_model) and solves them with HiGHS. Compared: the status; the
cost of the program's formula (from the feeds list) against HiGHS's optimum;
N and P in, in milk and excreted, as the report prints them, against the
values recomputed by hand from the program's formula (half the rations with
a lower limit on HP near the cheapest formula's, to which the N cap's row runs
parallel); each cap's shadow price
against HiGHS's marginal of its row, where the cost has one slope on both
sides of the cap. A cap below the least any formula meeting the limits can
excrete must end with exit status 4 and a message naming that least, which
HiGHS finds with the contents as the costs. A compound feed: the per-tonne
values, and a cap refused with exit status 2.
"""

from __future__ import annotations

import pathlib
import random
import re

from oracle_common import close, violations
from zevaproblem import Nutrient, Row, lp_model, make_zvf, num, random_problem, read_csv, replay_command, run_solve, \
    solve_model

NAME = "np"
CI_SEEDS = 12
LONG_SEEDS = 300

REL = 1e-6

STATS = {"capped": 0, "unmet": 0, "shadow compared": 0, "binding": 0, "compound": 0, "no plain optimum": 0}

PROTEIN_PER_N = 6.25
MILK_PROTEIN_PER_N = 6.38
MILK_P_PER_KG = 0.9
OWN_NAMES = ("HP", "FOSFOR", "TFOSFOR", "KMO", "N ALIMI", "P ALIMI")


def add_elements(rng: random.Random, p) -> None:
    """Renames any drawn nutrient the balance reads and adds HP and FOSFOR
    rows, each in g/Kg or %, without limits."""
    renames = {}
    for n in p.nutrients:
        if n.name in OWN_NAMES and n.name != "KMO":
            renames[n.name] = n.name[:7] + " Y"
            n.name = renames[n.name]
    for r in p.ratios:
        r.num, r.den = renames.get(r.num, r.num), renames.get(r.den, r.den)
    nf = len(p.feeds)
    for name, g_per_kg in (("HP", (40.0, 500.0)), ("FOSFOR", (1.0, 15.0))):
        percent = rng.random() < 0.4
        lo, hi = g_per_kg
        scale = 0.1 if percent else 1.0
        row = [round(rng.uniform(lo, hi) * scale, 4) if rng.random() < 0.9 else None for _ in range(nf)]
        if all(v is None for v in row):
            row[0] = round(lo * scale, 4)
        p.nutrients.append(Nutrient(name, "%" if percent else "g/Kg"))
        p.matrix.append(row)


def draw(seed: int):
    rng = random.Random(seed)
    kind = "K" if seed % 4 == 0 else "G"
    for _ in range(40):
        p = random_problem(rng, name="NP1", kind=kind, unpriced=False, edge_values=False,
                           slack=rng.uniform(0.3, 1.0))
        add_elements(rng, p)
        p = p.quantized()
        plain = solve_model(lp_model(p))
        if plain.optimal and kind == "G" and rng.random() < 0.5:
            # A lower limit on HP near the cheapest formula's, as a ration
            # has: the N cap's row then runs parallel to a limit that binds.
            model = lp_model(p)
            i = p.nutrient_index("HP")
            hp = sum(p.content(i, j) * v for j, v in zip(model.feed_cols, plain.x))
            p.nutrients[i].lower = round(hp * rng.uniform(0.95, 1.1), 4)
            plain = solve_model(lp_model(p))
        if plain.optimal:
            break
    return rng, p


def contents(model, name: str) -> list[float]:
    """g of N (HP) or P (FOSFOR) per unit of each variable."""
    p = model.problem
    i = p.nutrient_index(name)
    scale = 10.0 if p.nutrients[i].unit == "%" else 1.0
    if name == "HP":
        scale /= PROTEIN_PER_N
    return [p.content(i, j) * scale for j in model.feed_cols]


def numbers_after(text: str, label: str) -> list[float]:
    for line in text.splitlines():
        if line.startswith(label + " "):
            return [float(v) for v in re.findall(r"-?[0-9]+\.[0-9]+", line[len(label):])]
    return []


def shadows(text: str) -> list[float]:
    return [float(m) for m in re.findall(r"Gölge fiyat\s*:\s*(-?[0-9]+(?:\.[0-9]+)?) \S+/g [NP]", text)]


def check_compound(problem, model, tools, workdir: pathlib.Path) -> list[str]:
    STATS["compound"] += 1
    [zvf] = make_zvf(tools, [problem], workdir)
    args = [zvf, "--np-balance", "--footprint", "fp.txt", "--feeds-csv", "f.csv"]
    run = run_solve(tools, args, workdir)
    cmd = f"cd {workdir} && " + replay_command(tools, args)
    if run.returncode != 0:
        return [f"exit status {run.returncode} (stderr: {run.stderr.decode('utf-8', 'replace')[:300]}); run: {cmd}"]
    out = []
    x = [num(r[2]) for r in read_csv(workdir / "f.csv")[1:]]
    total = sum(x)
    text = (workdir / "fp.txt").read_bytes().decode("cp1254")
    by_hand = [sum(c * v for c, v in zip(contents(model, name), x)) / total if total else 0.0
               for name in ("HP", "FOSFOR")]
    printed = numbers_after(text, "Toplam")
    if len(printed) != 2 or not all(close(a, b, 1e-6, 6e-5) for a, b in zip(printed, by_hand)):
        out.append(f"N and P per tonne printed {printed}, by hand {by_hand}")
    if "kg/ton" not in text:
        out.append("a compound feed's balance without its unit kg/ton")
    capped = run_solve(tools, [zvf, "--n-excreted-max", "10", "--footprint", "fp2.txt"], workdir)
    err = capped.stderr.decode("utf-8", "replace")
    if capped.returncode != 2 or "Karma yeme" not in err or (workdir / "fp2.txt").exists():
        out.append(f"a compound feed's N cap: exit status {capped.returncode}, stderr {err[:200]!r}")
    return out + ([f"run: {cmd}"] if out else [])


def check(seed: int, tools, workdir: pathlib.Path) -> list[str]:
    rng, problem = draw(seed)
    model = lp_model(problem)
    plain = solve_model(model)
    if not plain.optimal:
        STATS["no plain optimum"] += 1
        return []
    if problem.kind == "K":
        return check_compound(problem, model, tools, workdir)

    n_coef, p_coef = contents(model, "HP"), contents(model, "FOSFOR")
    least_in = {}
    for name, coef in (("N", n_coef), ("P", p_coef)):
        r = solve_model(model, cost=coef)
        if not r.optimal:
            return [f"HiGHS finds the least {name} of a feasible problem not optimal (status {r.status})"]
        least_in[name] = r.cost
    milk = None
    if seed % 3 != 0:
        protein = round(rng.uniform(2.8, 3.8), 2)
        most = min(45.0, 0.6 * least_in["N"] * MILK_PROTEIN_PER_N / (protein * 10.0), 0.6 * least_in["P"] / MILK_P_PER_KG)
        if most >= 1.0:
            milk = (round(rng.uniform(1.0, most) - 0.05, 1), protein)
    milk_n = milk[0] * milk[1] / 100.0 * 1000.0 / MILK_PROTEIN_PER_N if milk else 0.0
    milk_p = milk[0] * MILK_P_PER_KG if milk else 0.0

    which = [("N", n_coef, milk_n)] if seed % 3 == 1 else [("P", p_coef, milk_p)] if seed % 3 == 2 else \
        [("N", n_coef, milk_n), ("P", p_coef, milk_p)]
    unmet = seed % 5 == 3
    # Each cap between the least the formulas under the caps before it can
    # excrete and what their cheapest one excretes, so that the caps can be
    # met together; an unmet cap below the least of the problem's own limits.
    caps = {}
    rows = list(model.rows)
    for name, coef, m in which:
        if unmet and name == which[0][0]:
            caps[name] = round((least_in[name] - m) * 0.9, 4)
            continue
        least_r, cheapest = solve_model(model, cost=coef, rows=rows), solve_model(model, rows=rows)
        if not (least_r.optimal and cheapest.optimal):
            return [f"HiGHS finds the caps before {name} unmet, which were drawn to be met"]
        least = least_r.cost - m
        plain_out = sum(c * v for c, v in zip(coef, cheapest.x)) - m
        cap = round(least + rng.uniform(0.15, 0.85) * max(0.0, plain_out - least), 4)
        caps[name] = max(cap, round(least, 4) + 0.001)
        rows.append(Row(f"{name} ALIMI", "nutrient", "Üst", coef, caps[name] + m, caps[name] + m))
    [zvf] = make_zvf(tools, [problem], workdir)
    args = [zvf, "--footprint", "fp.txt", "--feeds-csv", "f.csv"]
    comma = seed % 2 == 1
    for name, cap in caps.items():
        text = f"{cap:.4f}"
        args += ["--n-excreted-max" if name == "N" else "--p-excreted-max", text.replace(".", ",") if comma else text]
    if milk:
        args += ["--milk-yield", f"{milk[0]:.1f}", "--milk-protein", f"{milk[1]:.2f}"]
    run = run_solve(tools, args, workdir)
    cmd = f"cd {workdir} && " + replay_command(tools, args)
    stderr = run.stderr.decode("utf-8", "replace").strip()

    if unmet:
        STATS["unmet"] += 1
        name = which[0][0]
        word = "azot" if name == "N" else "fosfor"
        out = []
        if run.returncode != 4:
            return [f"a cap {caps[name]} below the least {name} excreted {least_in[name]:.6f} - milk: exit status "
                    f"{run.returncode}, expected 4 (stderr: {stderr[:300]}); run: {cmd}"]
        m = re.search(rf"atılan {word} sınırı karşılanamıyor; en az (-?[0-9.]+) mümkün", stderr)
        milk_part = milk_n if name == "N" else milk_p
        if not m:
            out.append(f"an unmet cap, yet standard error does not say so with the least: {stderr[:300]}")
        elif not close(float(m.group(1)), least_in[name] - milk_part, 1e-6, 6e-5):
            out.append(f"least {name} excreted told {m.group(1)}, HiGHS {least_in[name] - milk_part!r}")
        if (workdir / "fp.txt").exists():
            out.append("an unmet cap, yet the report was written")
        return out + ([f"run: {cmd}"] if out else [])

    ref = solve_model(model, rows=rows)
    if not ref.optimal:
        return [f"HiGHS finds no optimum under caps {caps} above the least"]
    if run.returncode != 0:
        return [f"exit status {run.returncode} under caps HiGHS meets (stderr: {stderr[:300]}); run: {cmd}"]
    STATS["capped"] += 1
    out = []
    feeds = read_csv(workdir / "f.csv")[1:]
    if [r[0] for r in feeds] != model.feeds:
        return [f"feeds list: {[r[0] for r in feeds]}, expected {model.feeds}; run: {cmd}"]
    x = [num(r[2]) for r in feeds]
    capped_model = model.__class__(model.problem, model.feeds, model.feed_cols, model.cost, rows, model.dm_pct)
    bad = violations(capped_model, x)
    if bad:
        out.append("the program's formula breaks limits: " + "; ".join(bad[:4]))
    cost = sum(c * v for c, v in zip(model.cost, x))
    if not close(cost, ref.cost, REL, 1e-9 * (1.0 + max(abs(c) for c in model.cost))):
        out.append(f"cost under the caps {cost!r}, HiGHS {ref.cost!r}")

    text = (workdir / "fp.txt").read_bytes().decode("cp1254")
    n_in = sum(c * v for c, v in zip(n_coef, x))
    p_in = sum(c * v for c, v in zip(p_coef, x))
    for label, expected in (("Alınan", [n_in, p_in]), ("Sütle çıkan", [milk_n, milk_p]),
                            ("Atılan", [n_in - milk_n, p_in - milk_p])):
        printed = numbers_after(text, label)
        if len(printed) != 2 or not all(close(a, b, 1e-6, 6e-5) for a, b in zip(printed, expected)):
            out.append(f"{label}: printed {printed}, by hand from the formula {expected}")
    excreted = {"N": n_in - milk_n, "P": p_in - milk_p}
    for name, cap in caps.items():
        if excreted[name] > cap + 6e-5 + 1e-6 * abs(cap):
            out.append(f"{name} excreted {excreted[name]!r} above the cap {cap}")

    printed_shadows = shadows(text)
    if len(printed_shadows) != len(which):
        out.append(f"{len(printed_shadows)} shadow prices printed for {len(which)} caps")
    else:
        for k, (name, coef, m) in enumerate(which):
            cap = caps[name]
            h = max(1e-4, 1e-4 * cap)
            moved = []
            for delta in (h, -h):
                rr = list(rows)
                rr[len(model.rows) + k] = Row(f"{name} ALIMI", "nutrient", "Üst", coef, cap + m + delta, cap + m + delta)
                moved.append(solve_model(model, rows=rr))
            up, down = moved
            if up.optimal and down.optimal:
                s_up, s_down = (up.cost - ref.cost) / h, (ref.cost - down.cost) / h
                if close(s_up, s_down, 1e-5, 1e-7):
                    STATS["shadow compared"] += 1
                    expected = ref.duals[len(model.rows) + k]
                    STATS["binding"] += abs(expected) > 1e-9
                    if not close(printed_shadows[k], expected, 1e-5, 2e-6):
                        out.append(f"{name} cap's shadow price printed {printed_shadows[k]}, HiGHS {expected!r}")
    if out:
        out.append(f"run: {cmd}")
    return out
