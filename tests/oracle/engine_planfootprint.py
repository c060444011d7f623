"""Oracle of a plan's carbon footprint and its caps: zeva-solve --plan PLAN.csv
--stock STOK.csv --co2e K.csv [--plan-co2e-max KG | --product-co2e-max KG]
--plan-footprint fp.txt --plan-csv plan.csv.

Definition (help/manual/komut-satiri.html, "Planın karbon ayak izi"): every
feed has a factor f (kg CO2e per kg as fed, without land-use change). The
plan's variables are kilograms of each feed in each product (AGIRLIK fixed at
1, so a product's kilograms add up to its amount): a product's footprint is
sum(f_j x_j) kg CO2e, its kg CO2e per tonne that over its amount / 1000, the
plan's total the sum over its products. A cap on the plan's total is one row
over every product's feeds, sum(f x) <= C; a cap per tonne is one row in each
product, sum(f_j x_j) <= C * amount / 1000. Each cap row's shadow price is the
change of the plan's cost per kg CO2e more of the row's bound.

The reference is the joint programme of planfiles.Plan (the manual's plan of
engine_plans' generated cases) with those rows added, solved with HiGHS.
Compared: the exit status; the plan report's total cost against HiGHS's
optimum; the footprint report's total against the one recomputed by hand from
the program's --plan-csv amounts, and below the cap; each cap's shadow price
against HiGHS's marginal of its row where the cost has one slope on both sides
of the bound. A cap no plan meets: exit status 4, and standard error names the
least possible (HiGHS with the factors as the costs): the plan's least total,
or the least kg CO2e per tonne of each product whose cap is below it. A cap
while a feed that can enter a product lacks a factor: refused, exit status 1,
naming the feed.
"""

from __future__ import annotations

import pathlib
import re

import engine_plans as ep
import planfiles as pf
import zevaproblem as zp

NAME = "planfootprint"
CI_SEEDS = 12
LONG_SEEDS = 300

STATS = {"over periods": 0, "total cap": 0, "product caps": 0, "unmet": 0, "refused": 0, "shadow compared": 0, "binding": 0}

CAP_LINE = re.compile(r"^(.{30})\s*(-?[0-9]+\.[0-9]{3})\s+(-?[0-9]+\.[0-9]{3})\s+(kg CO2e/ton|kg CO2e)\s+"
                      r"(-?[0-9]+\.[0-9]+|bağlayıcı değil)", re.M)


def write_factors(path, factors):
    """A Turkish sheet as LibreOffice saves it: ';' cells, decimal commas,
    Windows-1254, a header row."""
    lines = ["Yem maddesi;CO2e;LUC"]
    for name, (co2e, luc) in factors.items():
        lines.append(f"{name};{co2e:.4f};{luc:.4f}".replace(".", ",").replace(name.replace(".", ","), name, 1))
    path.write_bytes(("\r\n".join(lines) + "\r\n").encode("cp1254"))


def coefficients(plan, factors):
    """Per column: the kg CO2e of one kg of that feed (0 without a factor)."""
    c = [0.0] * plan.lp.n
    for m, s in zip(plan.models, plan.starts):
        for k, name in enumerate(m.feeds):
            c[s + k] = factors.get(name, (0.0, 0.0))[0]
    return c


def cap_rows(plan, coef, mode, cap):
    if mode == "total":
        return [({j: v for j, v in enumerate(coef) if v}, "<=", cap, ("cap", "total"))]
    rows = []
    for p, (m, s) in enumerate(zip(plan.models, plan.starts)):
        cols = {s + k: coef[s + k] for k in range(len(m.feeds)) if coef[s + k]}
        rows.append((cols, "<=", cap * plan.amounts[p] / 1000.0, ("cap", p)))
    return rows


def least_of(plan, coef, product=None):
    """The least footprint (kg CO2e) of the plan, or of one product, under the
    stock: HiGHS with the factors as the costs."""
    c = list(coef)
    if product is not None:
        s, n = plan.starts[product], len(plan.models[product].feeds)
        c = [v if s <= j < s + n else 0.0 for j, v in enumerate(c)]
    r = plan.lp.solve(c=c)
    return r.cost if r.status == 0 else None


def write_periods(rng, workdir, tools, problems, lines, periods):
    """The plan with a period in each line's fourth cell, and no other list."""
    zvfs = zp.make_zvf(tools, problems, workdir)
    data = zvfs[0].parent
    rows = [[problems[k].name + ".ZVF", amount, mixer if mixer is not None else "", t]
            for (k, amount, mixer), t in zip(lines, periods)]
    pf.write_list(data / "PLAN.csv", ["Problem dosyası", "Miktar (Kg)", "Karıştırıcı (Kg)", "Dönem"], rows, rng)
    (data / "STOK.csv").write_bytes(b"")
    return data


def check(seed, tools, workdir):
    workdir = pathlib.Path(workdir)
    rng, pool, problems, lines = ep.draw_case(seed)
    # Every third seed a plan over periods: each line in a period of its own
    # choosing, every raw material at its one price (the problems' price is
    # then every period's), no stock line: the programme over periods is the
    # products' own rows with the purchases equal to the use.
    over = seed % 3 == 1
    if over:
        for p in problems:
            for f in p.feeds:
                f.price = pool[3][f.name]
    prods = [problems[k] for k, _, _ in lines]
    amounts = [a for _, a, _ in lines]
    free = pf.Plan(prods, amounts, [])
    fs = free.lp.solve()
    if fs.status != 0:
        return []  # the plain plan oracle holds a plan without optimum
    stock = [] if over else ep.draw_stock(rng, pool, problems, lines, free, fs)
    stock = [s for s in stock if s["least"] is None]  # caps against stock amounts to use would tell little more
    periods = [rng.randint(1, 3) for _ in lines] if over else []
    plan = pf.Plan(prods, amounts, stock)
    sol = plan.lp.solve()
    if sol.status != 0:
        return []
    names = pool[0]
    factors = {n: (round(rng.uniform(0.02, 3.0), 4), round(rng.uniform(0.0, 1.0), 4)) for n in names}
    refused = seed % 6 == 5
    if refused:
        used = [f.name for p in prods for f in p.feeds if not (f.fix == 0 or f.upper == 0)]
        gone = rng.choice(used)
        del factors[gone]
    coef = coefficients(plan, factors)
    mode = "total" if seed % 2 == 0 else "product"
    unmet = seed % 4 in (1, 2) and not refused
    if mode == "total":
        least = least_of(plan, coef)
        now = sum(c * v for c, v in zip(coef, sol.x))
        if least is None:
            return [f"HiGHS finds no least footprint of a plan it solves (seed {seed})"]
        cap = round(least * 0.9, 3) if unmet else round(least + rng.uniform(0.2, 0.8) * max(0.0, now - least), 3)
        if not unmet and cap <= least + 1e-3:
            cap = round(least, 3) + 0.01
        option = "--plan-co2e-max"
    else:
        per_tonne = []
        for p in range(len(prods)):
            kg = least_of(plan, coef, p)
            per_tonne.append(kg / (amounts[p] / 1000.0) if kg is not None else None)
        if any(v is None for v in per_tonne):
            return [f"HiGHS finds no least footprint of a product of a plan it solves (seed {seed})"]
        top = max(per_tonne)
        cap = round(top * 0.95, 3) if unmet else round(top * rng.uniform(1.0005, 1.05) + 0.01, 3)
        option = "--product-co2e-max"
    if over:
        data = write_periods(rng, workdir, tools, problems, lines, periods)
    else:
        data = ep.write_case(rng, workdir, tools, problems, lines, stock)
    write_factors(data / "K.csv", factors)
    out = workdir / "out"
    out.mkdir()
    cap_text = f"{cap:.3f}".replace(".", ",") if seed % 3 else f"{cap:.3f}"
    args = ["--plan", data / "PLAN.csv"] + ([] if over else ["--stock", data / "STOK.csv"]) + \
        ["--co2e", data / "K.csv", option, cap_text, "--plan-footprint", out / "fp.txt", "--plan-csv", out / "plan.csv"]
    proc = zp.run_solve(tools, args, workdir)
    replay = zp.replay_command(tools, args)
    err = proc.stderr.decode("utf-8", "replace")
    fails = []

    def fail(msg):
        fails.append(msg)

    if refused:
        STATS["refused"] += 1
        if proc.returncode != 1 or gone not in err:
            return [f"a cap with {gone} lacking a factor: exit {proc.returncode}, expected 1 naming it; "
                    f"stderr: {err.strip()[:300]}", f"replay: {replay}"]
        if (out / "fp.txt").exists():
            return ["a refused cap, yet the footprint report was written", f"replay: {replay}"]
        return []

    rows = cap_rows(plan, coef, mode, cap)
    ref = plan.lp.solve(extra_rows=rows)
    if ref.status not in (0, 2):
        return [f"the reference solve ended with status {ref.status}"]
    if ref.status == 2:
        STATS["unmet"] += 1
        if proc.returncode != 4:
            return [f"exit {proc.returncode} under a cap no plan meets, expected 4; stderr: {err.strip()[:300]}",
                    f"replay: {replay}"]
        if mode == "total":
            least = least_of(plan, coef)
            m = re.search(r"Planın toplamı için \S+ kg CO2e sınırı karşılanamıyor; en az (-?[0-9.]+) kg CO2e mümkün",
                          err)
            if not m or not pf.close(float(m.group(1)), least, 6e-5):
                fail(f"an unmet cap on the total: told {m.group(1) if m else None}, least by HiGHS {least!r}; "
                     f"stderr: {err.strip()[:300]}")
        else:
            told = {}
            for m in re.finditer(r"(\S+)(?: \(\d+\. dönem\))?: \S+ kg CO2e/ton sınırı karşılanamıyor; "
                                 r"en az (-?[0-9.]+) mümkün", err):
                told.setdefault(m.group(1), float(m.group(2)))
            over = {prods[p].name: v for p, v in enumerate(per_tonne) if v > cap * (1 + 1e-9) + 1e-9}
            if not over:
                if "birlikte karşılanamıyor" not in err:
                    fail(f"caps each product meets alone but not together: stderr {err.strip()[:300]}")
            elif set(told) != set(over) or any(not pf.close(told[n], over[n], 6e-5) for n in over):
                fail(f"products told over their cap {told}, by HiGHS {over}")
        if (out / "fp.txt").exists():
            fail("a cap no plan meets, yet the footprint report was written")
        if fails:
            fails.append(f"replay: {replay}")
        return fails

    STATS["total cap" if mode == "total" else "product caps"] += 1
    STATS["over periods"] += over
    if proc.returncode != 0:
        return [f"exit {proc.returncode} under a cap HiGHS meets; stderr: {err.strip()[:300]}", f"replay: {replay}"]
    text = (data / "PLAN çıktıları/PLAN_PLAN.TXT").read_bytes().decode("cp1254", "replace")
    total = ep.number_after(text, "Toplam Maliyet =")
    if total is None or not pf.close(total, ref.cost, 0.002):
        fail(f"total cost {total} in the plan report, HiGHS under the cap {ref.cost:.6f}")
    # The footprint by hand from the program's own amounts.
    got = {}
    for row in pf.read_csv(out / "plan.csv"):
        key = (row["Ürün"], pf.fold(row["Yem Maddesi"]))
        got[key] = got.get(key, 0.0) + float(row["Miktar"])
    by_hand = 0.0
    for (product, feed), kg in got.items():
        for n, (co2e, _) in factors.items():
            if pf.fold(n) == feed:
                by_hand += co2e * kg
    fp = (out / "fp.txt").read_bytes().decode("cp1254")
    printed = ep.number_after(fp, "Planın toplamı, LUC hariç   :")
    if printed is None or not pf.close(printed, by_hand, 2e-3):
        fail(f"plan footprint printed {printed}, by hand from --plan-csv {by_hand!r}")
    if over and printed is not None:
        totals = [float(m.group(1)) for m in re.finditer(r"^  \d+\. dönem\s*: (?:en az )?(-?[0-9.]+) kg CO2e", fp, re.M)]
        if not totals or not pf.close(sum(totals), printed, 4e-3):
            fail(f"the periods' totals {totals} do not add up to the plan's {printed}")
    if mode == "total" and printed is not None and printed > cap + 2e-3 + 1e-6 * cap:
        fail(f"plan footprint printed {printed} above the cap {cap}")
    caps = CAP_LINE.findall(fp)
    if len(caps) != len(rows):
        fail(f"{len(caps)} cap lines in the footprint report, {len(rows)} caps")
        caps = []
    # The shadow prices, where the cost has one slope on both sides of a bound
    # (at most three rows: two solves each).
    for r, line in list(zip(range(len(rows)), caps))[:3]:
        coefs, sense, rhs, tag = rows[r]
        h = max(1e-4, 1e-4 * rhs)
        bumped = lambda d: [(c, s_, b + d if k == r else b, t) for k, (c, s_, b, t) in enumerate(rows)]
        up = plan.lp.solve(extra_rows=bumped(h))
        down = plan.lp.solve(extra_rows=bumped(-h))
        if up.status != 0 or down.status != 0:
            continue
        s_up, s_down = (up.cost - ref.cost) / h, (ref.cost - down.cost) / h
        if not pf.close(s_up, s_down, 1e-7, 1e-5):
            continue
        STATS["shadow compared"] += 1
        expected = ref.duals[len(plan.lp.rows) + r]
        shown = line[4]
        if shown == "bağlayıcı değil":
            if abs(expected) > 1e-6:
                fail(f"cap {line[0].strip()} told not binding, HiGHS's marginal {expected!r}")
            continue
        STATS["binding"] += 1
        if not pf.close(float(shown), expected, 2e-6, 1e-5):
            fail(f"cap {line[0].strip()}: shadow price printed {shown}, HiGHS's marginal {expected!r}")
    if fails:
        fails.append(f"replay: {replay}")
    return fails
