"""Oracle of the price and limit sweeps: zeva-solve F.ZVF --sweep
price:FEED:FROM:TO:STEPS | limit:ROW#KIND:FROM:TO:STEPS [--sweep-out FILE].

Each seed draws a feasible problem and one sweep: a feed's price, a nutrient
or feed limit, or a ratio limit (help/manual/tarama.html). Every step of the
program's table is compared with an independent HiGHS solve of the manual's
model at that step's value: status (Optimum / Optimum yok; a status that
holds only within 1e-7 of the limits is not held against the program), cost
and every amount (where the optimum is unique; else the program's amounts must
meet every limit and cost the optimum).

Change points: the manual puts the formula's change where the range of the
formula before it ends (aralik-raporu), the value the sweep window marks. The
command line prints no marks, so for the first changes of the sweep the
oracle finds where the optimal formula stops being that of the step before by
bisection on HiGHS solves (the amounts for a price sweep, where they stay put
between changes; the feeds in the mix and the binding limits for a limit
sweep), checks that the end of that step's optimal basis (its own ranging,
lpanalysis.py) lies there, and compares that end with the end of the range
the program gives for that step (--feeds-csv with the step's price through
--prices, or --limits-csv on the problem with the step's limit).

Step values are whole multiples of the cell's last decimal (0.001 for prices,
0.0001 for limits, 0.001 for a ration's feed limits), so the value the program
writes and the one it solves with are the same number.
Tolerances: cost and amounts relative 1e-6 with absolute floors 1e-9 x (1 +
largest price) and 1e-7 x (1 + largest amount); a change point relative 1e-6
of the swept value's scale (and absolute 1e-6 of the step).
"""

from __future__ import annotations

import pathlib
import random

import lpanalysis
from oracle_common import close, show, status_is_clear, violations
from zevaproblem import (Problem, lp_model, make_zvf, num, random_problem, read_csv, replay_command, run_solve,
                         solve_model, fmt)

NAME = "sweep"
CI_SEEDS = 36
LONG_SEEDS = 720

REL = 1e-6
MAX_CHANGE_CHECKS = 2


def set_value(problem: Problem, target, v: float) -> Problem:
    p = problem.copy()
    what = target[0]
    if what == "price":
        p.feeds[target[1]].price = v
    elif what == "nutrient":
        setattr(p.nutrients[target[1]], {"Sabit": "fix", "Alt": "lower", "Üst": "upper"}[target[2]], v)
    elif what == "ratio":
        setattr(p.ratios[target[1]], {"Sabit": "fix", "Alt": "lower", "Üst": "upper"}[target[2]], v)
    else:
        setattr(p.feeds[target[1]], {"Sabit": "fix", "Alt": "lower", "Üst": "upper"}[target[2]], v)
    return p


def model_at(problem: Problem, target, v: float):
    """The model with the swept cell at v, without cutting v to the cell's decimals
    (the bisection needs values between them)."""
    p = set_value(problem, target, v)
    m = lp_model(p)
    if target[0] == "price":
        j = m.feed_cols.index(target[1])
        m.cost[j] = v if m.dm_pct is None else v / (m.dm_pct[j] / 100.0)
        return m
    for r in m.rows:
        if r.kind == target[0] and r.source == target[1] and r.bound == target[2]:
            if r.kind == "ratio":
                numer = [c + r.limit * d for c, d in zip(r.coef, r.den)]
                r.coef = [a - v * d for a, d in zip(numer, r.den)]
            else:
                r.rhs = v
            r.limit = v
    return m


def draw(seed: int):
    rng = random.Random(seed)
    kind = "K" if seed % 2 == 0 else "G"
    mode = ["price", "limit", "ratio"][seed % 3]
    for _ in range(20):  # a problem with an optimum to start from
        problem = random_problem(rng, name="S", kind=kind, n_ratios=rng.randint(1, 2) if mode == "ratio" else None,
                                 degenerate=rng.random() < 0.2, unpriced=False)
        model = lp_model(problem)
        if solve_model(model).optimal:
            break
    if mode == "price":
        j = rng.choice(model.feed_cols)
        price = problem.feeds[j].price
        lo = round(rng.uniform(0.0, 0.5 * price), 3) if rng.random() < 0.7 else 0.0
        steps = rng.randint(6, 40)
        step = max(0.001, round(rng.uniform(1.0, 3.0) * max(price, 1.0) / steps, 3))
        hi = round(lo + steps * step, 3)
        if rng.random() < 0.3:
            lo, hi = hi, lo  # a sweep that goes down
        return problem, ("price", j), problem.feeds[j].name, lo, hi, steps, 3
    rows = [r for r in model.rows if r.kind == "ratio"] if mode == "ratio" else \
        [r for r in model.rows if r.kind != "ratio"]
    if not rows:
        rows = [r for r in model.rows if r.kind != "ratio"]
    # a row named by one name and kind only (a ratio given twice would be ambiguous)
    counts = {}
    for x in model.rows:
        counts[(x.name, x.bound)] = counts.get((x.name, x.bound), 0) + 1
    rows = [x for x in rows if counts[(x.name, x.bound)] == 1] or [model.rows[0]]
    r = rng.choice(rows)
    dec = 3 if (r.kind == "feed" and kind == "G") else 4
    q = 10 ** -dec
    base = r.limit
    lo_v, hi_v = reach(model, r)
    if r.kind == "ratio" or lo_v is None or hi_v is None:
        lo_v, hi_v = base * rng.uniform(0.3, 0.9), base * rng.uniform(1.1, 2.0) + 10 * q
    width = max(hi_v - lo_v, 10 * q)
    lo_v, hi_v = max(0.0, lo_v - 0.15 * width), hi_v + 0.15 * width
    steps = rng.randint(6, 40)
    step = max(q, round((hi_v - lo_v) / steps, dec))
    lo = round(lo_v, dec)
    hi = round(lo + steps * step, dec)
    if rng.random() < 0.3:
        lo, hi = hi, lo
    target = (r.kind, r.source, r.bound)
    return problem, target, r.name, lo, hi, steps, dec


def reach(model, row):
    """The least and greatest value of the row's sum over the other limits
    (None where a solve fails or it has no end): the limit values over which
    the sweep finds optima."""
    from zevaproblem import LinearModel
    others = [r for r in model.rows if r is not row]
    out = []
    for sign in (1.0, -1.0):
        m = LinearModel(model.problem, model.feeds, model.feed_cols, [sign * c for c in row.coef], others,
                        model.dm_pct)
        res = solve_model(m)
        out.append(sign * res.cost if res.optimal else None)
    return out[0], out[1]


def sweep_option(target, name, lo, hi, steps, dec, omit_kind: bool) -> str:
    """The value of --sweep: "price:NAME:FROM:TO:STEPS" or "limit:NAME[#KIND]:FROM:TO:STEPS"."""
    def v(x):
        return fmt(x, dec).replace(".", ",")
    if target[0] == "price":
        return f"price:{name}:{v(lo)}:{v(hi)}:{steps}"
    kind = "" if omit_kind else f"#{target[2]}"
    return f"limit:{name}{kind}:{v(lo)}:{v(hi)}:{steps}"


def check(seed: int, tools, workdir: pathlib.Path) -> list[str]:
    problem, target, name, lo, hi, steps, dec = draw(seed)
    rng = random.Random(seed * 7 + 1)
    [zvf] = make_zvf(tools, [problem], workdir)
    # the row's kind may be left out where it is the one the manual picks (fixed, else lower, else upper)
    omit = False
    if target[0] != "price":
        kinds = [r.bound for r in lp_model(problem).rows if r.kind == target[0] and r.source == target[1]]
        omit = rng.random() < 0.3 and kinds[0] == target[2]
    args = [zvf, "--sweep", sweep_option(target, name, lo, hi, steps, dec, omit)]
    to_file = rng.random() < 0.3
    if to_file:
        args += ["--sweep-out", "sweep.csv"]
    run = run_solve(tools, args, workdir)
    cmd = f"cd {workdir} && " + replay_command(tools, args)
    if run.returncode != 0:
        return [f"exit status {run.returncode}: {run.stderr.decode('utf-8', 'replace')[:400]}", f"run: {cmd}"]
    if to_file:
        if run.stdout.strip():
            return ["--sweep-out given, yet the steps went to standard output too", f"run: {cmd}"]
        table = read_csv(workdir / "sweep.csv")
    else:
        (workdir / "stdout.csv").write_bytes(run.stdout)
        table = read_csv(workdir / "stdout.csv")
    out = compare_steps(problem, target, lo, hi, steps, table)
    if not out:
        out = check_changes(tools, workdir, zvf, problem, target, name, table, dec)
    if out:
        out.append(f"run: {cmd}")
    return out


def step_values(lo, hi, steps):
    return [lo + (hi - lo) * k / steps for k in range(steps + 1)]


def compare_steps(problem, target, lo, hi, steps, table) -> list[str]:
    out = []
    model0 = lp_model(problem)
    suffix = " (kuru madde)" if problem.kind == "G" else ""
    want_header = ["Adım", "Değer", "Maliyet", "Durum"] + [f + suffix for f in model0.feeds]
    if table[0] != want_header:
        return [f"sweep header {table[0]}, expected {want_header}"]
    body = table[1:]
    if len(body) != steps + 1:
        return [f"{len(body)} steps, expected {steps + 1}"]
    for k, (row, v) in enumerate(zip(body, step_values(lo, hi, steps))):
        if row[0] != str(k):
            out.append(f"step {k}: numbered {row[0]}")
        value = num(row[1])
        if not close(value, v, 1e-9, 1e-9):
            out.append(f"step {k}: value {row[1]}, expected {v!r}")
            continue
        model = model_at(problem, target, value)
        ref = solve_model(model)
        prog_opt = row[3] == "Optimum"
        if row[3] not in ("Optimum", "Optimum yok"):
            out.append(f"step {k} ({row[1]}): status {row[3]}")
            continue
        if prog_opt != ref.optimal:
            if status_is_clear(model, ref.optimal):
                out.append(f"step {k} ({row[1]}): status {row[3]}, the model {'has' if ref.optimal else 'has no'} optimum")
            continue
        if not prog_opt:
            if any(c != "" for c in row[2:3] + row[4:]):
                out.append(f"step {k} ({row[1]}): no optimum, yet cost or amounts are written")
            continue
        x = [num(c) for c in row[4:]]
        cost = num(row[2])
        ps = 1.0 + max(abs(c) for c in model.cost)
        if not close(cost, ref.cost, REL, 1e-9 * ps):
            out.append(f"step {k} ({row[1]}): cost {row[2]}, oracle {ref.cost!r}")
        own = sum(c * a for c, a in zip(model.cost, x))
        if not close(own, cost, REL, 1e-9 * ps):
            out.append(f"step {k} ({row[1]}): cost {row[2]} is not that of its amounts ({own!r})")
        bad = violations(model, x)
        if bad:
            out.append(f"step {k} ({row[1]}): the amounts break limits: " + "; ".join(bad))
        an = lpanalysis.analyse(model)
        xs = 1.0 + max(abs(a) for a in ref.x)
        for j, f in enumerate(model.feeds):
            if an.x_unique[j] and not close(x[j], an.x[j], REL, 1e-7 * xs):
                out.append(f"step {k} ({row[1]}): {f} amount {show(x[j])}, oracle {an.x[j]!r}")
        if len(out) > 12:
            break
    return out


def signature(model, res, kind):
    xs = 1.0 + max(abs(a) for a in res.x)
    if kind == "price":
        return [round(a / xs, 7) for a in res.x]
    feeds = tuple(j for j, a in enumerate(res.x) if a > 1e-8 * xs)
    binding = []
    for i, r in enumerate(model.rows):
        if r.bound == "Sabit":
            continue
        act = sum(c * a for c, a in zip(r.coef, res.x))
        if abs(act - r.rhs) <= 1e-8 * (1.0 + abs(r.rhs) + sum(abs(c * a) for c, a in zip(r.coef, res.x))):
            binding.append(i)
    return feeds, tuple(binding)


def same(sig_a, sig_b, kind) -> bool:
    if kind == "price":
        return all(abs(a - b) <= 2e-7 for a, b in zip(sig_a, sig_b))
    return sig_a == sig_b


def change_point(problem, target, v0, v1):
    """The first value after v0, towards v1, where the optimum stops being that
    of v0 (None when it holds up to v1 or a solve fails)."""
    kind = "price" if target[0] == "price" else "limit"
    m0 = model_at(problem, target, v0)
    r0 = solve_model(m0, tight=True)
    if not r0.optimal:
        return None
    s0 = signature(m0, r0, kind)

    def holds(v):
        m = model_at(problem, target, v)
        r = solve_model(m, tight=True)
        return r.optimal and same(signature(m, r, kind), s0, kind)

    if holds(v1):
        return None
    a, b = v0, v1
    for _ in range(60):
        mid = 0.5 * (a + b)
        if holds(mid):
            a = mid
        else:
            b = mid
        if abs(b - a) <= 1e-12 * (1.0 + abs(v0)):
            break
    return 0.5 * (a + b)


def check_changes(tools, workdir, zvf, problem, target, name, table, dec) -> list[str]:
    """For the first changes of the formula between two steps: the program's
    range end at the step before against the oracle's bisection."""
    out = []
    body = table[1:]
    checked = 0
    for k in range(len(body) - 1):
        if checked >= MAX_CHANGE_CHECKS:
            break
        a, b = body[k], body[k + 1]
        if a[3] != "Optimum" or b[3] != "Optimum":
            continue
        va, vb = num(a[1]), num(b[1])
        model = model_at(problem, target, va)
        an = lpanalysis.analyse(model, face_checks=False)
        if not an.basis_unique or (target[0] == "price" and va <= 0):
            continue
        cp = change_point(problem, target, va, vb)
        if cp is None:
            continue
        checked += 1
        up = vb > va
        # The bisection stops where the solver sees the change, a little after
        # it where a basic value fades out slowly; the end of the step's basis
        # (lpanalysis: price and limit ranging, the closed form on a ratio) is
        # exact. The two must agree within 1e-3 of the step, and the program's
        # end is held to the exact one.
        exact = basis_end(model, an, target, up)
        if exact is None or abs(exact - cp) > 1e-3 * abs(vb - va) + 1e-9 * (1 + abs(va)):
            out.append(f"oracle: between steps {k} and {k + 1} the bisection finds the change at {cp!r}, "
                       f"the basis of step {k} ends at {show(exact)}")
            continue
        cp = exact
        end = program_range_end(tools, workdir, zvf, problem, target, name, va, up, k)
        if isinstance(end, str):
            out.append(end)
            continue
        scale = 1e-6 * (1.0 + abs(va)) + 1e-6 * abs(vb - va)
        if end is None or abs(end - cp) > max(scale, REL * abs(cp)):
            out.append(f"change between steps {k} ({a[1]}) and {k + 1} ({b[1]}): the oracle finds it at {cp!r}, "
                       f"the program's range at step {k} ends at {show(end)}")
    return out


def to_as_fed(model, j, c):
    return c if model.dm_pct is None else c * model.dm_pct[j] / 100.0


def basis_end(model, an, target, up):
    """The end, towards `up`, of the swept value's range for the step's basis."""
    if target[0] == "price":
        j = model.feed_cols.index(target[1])
        rng = an.price_range[j]
        if rng is None:
            # left out of the step's formula: it comes in below its entry price
            return None if up else to_as_fed(model, j, model.cost[j] - an.reduced[j])
        end = rng[1] if up else rng[0]
        return None if end is None else to_as_fed(model, j, end)
    for i, r in enumerate(model.rows):
        if r.kind == target[0] and r.source == target[1] and r.bound == target[2]:
            end = an.limit_range[i][1 if up else 0]
            return end
    return None


def program_range_end(tools, workdir, zvf, problem, target, name, v, up, k):
    """The end (upper if `up`) of the range the program gives for the swept
    price or limit, solving the problem with the swept cell at v."""
    folder = workdir / f"step{k}"
    folder.mkdir()
    if target[0] == "price":
        (folder / "fiyat.csv").write_text(f"{name};{fmt(v, 3).replace('.', ',')}\n", encoding="utf-8")
        args = [zvf, "--prices", folder / "fiyat.csv", "--feeds-csv", folder / "f.csv"]
    else:
        p = set_value(problem, target, v)
        p.name = "S"
        [zvf] = make_zvf(tools, [p], folder)
        args = [zvf, "--limits-csv", folder / "l.csv"]
    run = run_solve(tools, args, folder)
    if run.returncode != 0:
        return (f"step {k}: solving at the step's value gave exit status {run.returncode}: "
                f"{run.stderr.decode('utf-8', 'replace')[:300]} (run: {replay_command(tools, args)})")
    if target[0] == "price":
        rows = read_csv(folder / "f.csv")[1:]
        j = lp_model(problem).feed_cols.index(target[1])
        row = rows[j]
        return num(row[4]) if up else num(row[3])
    model = lp_model(problem)
    from oracle_common import limit_order
    order = limit_order(model)
    rows = read_csv(folder / "l.csv")[1:]
    for i, row in zip(order, rows):
        r = model.rows[i]
        if r.kind == target[0] and r.source == target[1] and r.bound == target[2]:
            return num(row[6]) if up else num(row[5])
    return f"step {k}: the limit is not in the program's limits list"
