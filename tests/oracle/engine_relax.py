"""Oracle of the no-optimum diagnosis: zeva-solve F.ZVF --relax-csv r.csv
--feeds-csv f.csv [--relax-weight LIMIT#KIND=W ...].

Definition (help/manual/gevsetme.html): the nutrient and ratio limits move as
little as possible for an optimum to exist: the sum over the moved limits of
weight x |move| / |limit| (the move itself where the limit is 0) is least; a
lower limit only goes down, an upper one only up, a fixed one either way; a
ratio's move is measured on the ratio. The mixture's total (the weight row:
AGIRLIK of a compound feed), fixed feed amounts and feed limits are held. Among
the least moves the cheapest formula is taken: the moved limits are set to
their reached values and the problem solved again. Where the held rows alone
conflict, no move helps and no file is written.

The oracle's least total: without ratios one LP (x and a move per limit); with
one ratio entry (the generator gives at most one) a search over that ratio's
move (a dense grid and a bounded refinement of the LP's value plus the
ratio's own weighted move; the lower and the upper limit of a ratio never
both move), each point an LP of the nutrient moves.
Compared: the exit status (4); whether the file is written; the program's
total (from the Değişim (%) column and the weights) against the least total
(relative 1e-6, absolute 1e-7: the manual promises the total within a
ten-millionth); each moved limit's change against the oracle's where the least
move is unique (no ratio: least and greatest of each move over the optimal
face); the rounding of Ulaşılan (away from the limit, 4 decimals); the relaxed
formula: it meets every unmoved limit, every moved one at its new value, the
held rows, and costs what the cheapest formula with those moved limits costs
(relative 1e-6).
"""

from __future__ import annotations

import math
import warnings
import pathlib
import random

import numpy as np
from scipy.optimize import linprog, minimize_scalar

from oracle_common import close, show, violations
from zevaproblem import (LinearModel, Row, lp_model, make_zvf, num, random_problem, read_csv, replay_command,
                         run_solve, solve_model)

NAME = "relax"
CI_SEEDS = 30
LONG_SEEDS = 600

REL = 1e-6

# the search below evaluates infinite values (no optimum) in scipy's bounded minimiser
warnings.filterwarnings("ignore", category=RuntimeWarning, module="scipy.optimize")


def weight_row_index(model: LinearModel):
    """The mixture's total of a compound feed: the fixed nutrient row carrying
    1 for every priced feed (AGIRLIK). The manual holds "karışım toplamı
    AGIRLIK"; a ration's KMT is its dry-matter intake, a nutrient limit like
    the others, and may move."""
    if model.problem.kind != "K":
        return None
    for i, r in enumerate(model.rows):
        if r.kind == "nutrient" and r.bound == "Sabit" and all(abs(c - 1.0) < 1e-12 for c in r.coef):
            return i
    return None


def held(model, i) -> bool:
    r = model.rows[i]
    return r.kind == "feed" or i == weight_row_index(model)


def scale(r: Row) -> float:
    return abs(r.limit) if r.limit != 0 else 1.0


def ratio_row_at(r: Row, L: float) -> Row:
    numer = [c + r.limit * d for c, d in zip(r.coef, r.den)]
    return Row(r.name, r.kind, r.bound, [a - L * d for a, d in zip(numer, r.den)], 0.0, L, r.den, r.source)


def moves_lp(model, weights, ratio_limits=None, total_cap=None, obj="moves"):
    """The LP over x and the nutrient rows' moves (ratio rows held at
    `ratio_limits`, default their own). obj: 'moves' (least weighted total),
    'cost' (cheapest formula with total <= total_cap), or ('move', k, sign).
    Returns (result, layout)."""
    n = len(model.feeds)
    rows = model.rows
    ratio_limits = ratio_limits or {}
    cols = []  # (row index, sign): the move variable of a relaxable nutrient row
    for i, r in enumerate(rows):
        if held(model, i) or r.kind == "ratio":
            continue
        if r.bound == "Sabit":
            cols += [(i, 1.0), (i, -1.0)]
        else:
            cols.append((i, 1.0 if r.bound == "Üst" else -1.0))
    nv = n + len(cols)
    A_ub, b_ub, A_eq, b_eq = [], [], [], []
    for i, r in enumerate(rows):
        coef = list(r.coef)
        rhs = r.rhs
        if r.kind == "ratio" and i in ratio_limits:
            rr = ratio_row_at(r, ratio_limits[i])
            coef, rhs = rr.coef, rr.rhs
        line = coef + [0.0] * len(cols)
        for k, (ci, sign) in enumerate(cols):
            if ci == i:
                line[n + k] = -sign * scale(r)  # a.x - sign*s*t (op) limit: the limit moved by sign*s*t
        if r.bound == "Sabit":
            A_eq.append(line)
            b_eq.append(rhs)
        elif r.bound == "Üst":
            A_ub.append(line)
            b_ub.append(rhs)
        else:
            A_ub.append([-v for v in line])
            b_ub.append(-rhs)
    w = [weights.get(ci, 1.0) for ci, _ in cols]
    if obj == "moves":
        c = [0.0] * n + w
    elif obj == "cost":
        c = list(model.cost) + [0.0] * len(cols)
        A_ub.append([0.0] * n + w)
        b_ub.append(total_cap)
    else:
        _, k, sgn = obj
        c = [0.0] * nv
        c[n + k] = sgn
        A_ub.append([0.0] * n + w)
        b_ub.append(total_cap)
    kw = dict(bounds=[(0, None)] * nv, method="highs")
    if A_ub:
        kw.update(A_ub=np.array(A_ub), b_ub=np.array(b_ub))
    if A_eq:
        kw.update(A_eq=np.array(A_eq), b_eq=np.array(b_eq))
    return linprog(np.array(c), **kw), cols


def least_total(model, weights):
    """(least total, {ratio row: new limit} of the best point, unique-moves info or None)."""
    ratio_rows = [i for i, r in enumerate(model.rows) if r.kind == "ratio"]
    res, cols = moves_lp(model, weights)
    best = (res.fun if res.status == 0 else math.inf, {})
    if not ratio_rows:
        return best
    # one ratio row moves at a time (a ratio's lower and upper limit never both,
    # but where the lower lies above the upper: then both go to one value)
    searches = []
    for i in ratio_rows:
        r = model.rows[i]
        directions = [1.0, -1.0] if r.bound == "Sabit" else [-1.0] if r.bound == "Alt" else [1.0]
        for d in directions:
            searches.append(([i], d))
    pairs = {}
    for i in ratio_rows:
        pairs.setdefault(model.rows[i].source, {})[model.rows[i].bound] = i
    for rows_of in pairs.values():
        if "Alt" in rows_of and "Üst" in rows_of:
            lo_i, up_i = rows_of["Alt"], rows_of["Üst"]
            if model.rows[lo_i].limit > model.rows[up_i].limit:
                searches.append(([lo_i, up_i], 0.0))
    for rows_moved, d in searches:
        r = model.rows[rows_moved[0]]
        if d == 0.0:
            # both limits of one ratio at a value v between the upper and the lower limit
            ru = model.rows[rows_moved[1]]
            wl, wu = weights.get(rows_moved[0], 1.0), weights.get(rows_moved[1], 1.0)

            def f(t, r=r, ru=ru, wl=wl, wu=wu, rows_moved=rows_moved):
                v = ru.limit + t
                res_t, _ = moves_lp(model, weights, {rows_moved[0]: v, rows_moved[1]: v})
                move = wl * (r.limit - v) / scale(r) + wu * (v - ru.limit) / scale(ru)
                return move + (res_t.fun if res_t.status == 0 else math.inf)

            def limits_at(t, r=r, ru=ru, rows_moved=rows_moved):
                return {rows_moved[0]: ru.limit + t, rows_moved[1]: ru.limit + t}

            t_hi = r.limit - ru.limit
        else:
            i = rows_moved[0]
            wr = weights.get(i, 1.0)

            def f(t, r=r, i=i, wr=wr, d=d):
                lim = r.limit + d * t * scale(r)
                if lim < 0:
                    return math.inf
                res_t, _ = moves_lp(model, weights, {i: lim})
                return wr * t + (res_t.fun if res_t.status == 0 else math.inf)

            def limits_at(t, r=r, i=i, d=d):
                return {i: r.limit + d * t * scale(r)}

            t_hi = best[0] / wr if math.isfinite(best[0]) else 1e3
            if d < 0:
                t_hi = min(t_hi, r.limit / scale(r))  # a ratio limit goes no lower than 0
        if t_hi <= 0:
            continue
        # even steps, and steps shrinking towards both ends (a move measured
        # against a small limit is steep there)
        geo = t_hi * np.geomspace(1e-9, 0.5, 40)
        grid = np.unique(np.concatenate([np.linspace(0.0, t_hi, 61), geo, t_hi - geo]))
        vals = [f(t) for t in grid]
        for g in np.argsort(vals)[:3]:
            a, b = grid[max(g - 1, 0)], grid[min(g + 1, len(grid) - 1)]
            cand = [(vals[g], grid[g])]
            if a != b:
                o = minimize_scalar(f, bounds=(a, b), method="bounded", options={"xatol": 1e-12 * (1 + t_hi)})
                cand.append((o.fun, o.x))
            for val, t in cand:
                if val < best[0]:
                    best = (val, limits_at(t))
    return best


def draw(seed: int):
    rng = random.Random(seed)
    kind = "K" if seed % 2 == 0 else "G"
    with_ratio = seed % 3 == 0
    for _ in range(30):
        p = random_problem(rng, name="R", kind=kind, n_ratios=1 if with_ratio else 0,
                           p_feed_limit=0.6, degenerate=rng.random() < 0.2, slack=rng.uniform(0.2, 1.0))
        model = lp_model(p)
        if not solve_model(model).optimal:
            continue  # infeasible by itself: let the pushes below make it so
        # push one to three limits to the edge of what the feeds reach
        first = 1 if kind == "K" else 2
        idx = list(range(first, len(p.nutrients)))
        rng.shuffle(idx)
        for i in idx[:rng.randint(1, 3)]:
            n = p.nutrients[i]
            row = [p.content(i, j) for j in model.feed_cols]
            res = solve_model(LinearModel(model.problem, model.feeds, model.feed_cols, [-v for v in row],
                                          model.rows, model.dm_pct))
            if not res.optimal:
                continue
            top = -res.cost
            n.fix = None
            if rng.random() < 0.75:
                n.lower, n.upper = round(top * rng.uniform(1.0, 1.3) + 0.0001, 4), None
            else:
                low = solve_model(LinearModel(model.problem, model.feeds, model.feed_cols, row, model.rows,
                                              model.dm_pct))
                if low.optimal and low.cost > 0.001:
                    n.lower, n.upper = None, round(low.cost * rng.uniform(0.6, 0.99), 4)
        if with_ratio and p.ratios and rng.random() < 0.6:
            r = p.ratios[0]
            if r.lower is not None:
                r.lower = round(r.lower * rng.uniform(1.5, 4.0) + 0.01, 4)
            elif r.upper is not None:
                r.upper = round(r.upper * rng.uniform(0.2, 0.7), 4)
        p = p.quantized()
        if not solve_model(lp_model(p)).optimal:
            break
    if seed % 10 == 9:
        # held rows that conflict: no move of the nutrients helps
        priced = [j for j, f in enumerate(p.feeds) if f.price is not None]
        if p.kind == "K" and len(priced) >= 2:
            for j in rng.sample(priced, 2):
                p.feeds[j].fix, p.feeds[j].lower, p.feeds[j].upper = None, 0.6, None
        else:
            f = p.feeds[rng.choice(priced)]
            f.fix, f.lower, f.upper = None, 2.0, 1.0
    weights = {}
    model = lp_model(p)
    free = [i for i in range(len(model.rows)) if not held(model, i)]
    if free and rng.random() < 0.4:
        for i in rng.sample(free, min(len(free), rng.randint(1, 2))):
            weights[i] = rng.choice([0.5, 2.0, 10.0, 100.0])
    return p, weights


def limit_label(r: Row) -> str:
    return f"{r.name}#{r.bound}"


def check(seed: int, tools, workdir: pathlib.Path) -> list[str]:
    problem, weights = draw(seed)
    model = lp_model(problem)
    [zvf] = make_zvf(tools, [problem], workdir)
    args = [zvf, "--relax-csv", "r.csv", "--feeds-csv", "f.csv"]
    for i, w in weights.items():
        args += ["--relax-weight", f"{limit_label(model.rows[i])}={w:g}"]
    run = run_solve(tools, args, workdir)
    cmd = f"cd {workdir} && " + replay_command(tools, args)
    out = compare(model, weights, run, workdir)
    if out:
        out.append(f"run: {cmd}")
    return out


def compare(model, weights, run, workdir) -> list[str]:
    ref = solve_model(model)
    relax_csv, feeds_csv = workdir / "r.csv", workdir / "f.csv"
    stderr = run.stderr.decode("utf-8", "replace")
    if ref.optimal:
        # the draw may end feasible; then the solve has an optimum and no diagnosis is written
        if run.returncode != 0:
            from oracle_common import status_is_clear
            if status_is_clear(model, True):
                return [f"the model has an optimum, the program exits {run.returncode}: {stderr[:300]}"]
            return []
        return [f"{relax_csv.name} written with an optimum"] if relax_csv.exists() else []
    if run.returncode != 4:
        return [f"exit status {run.returncode}, expected 4 (no optimum): {stderr[:300]}"]
    held_rows = [r for i, r in enumerate(model.rows) if held(model, i)]
    held_ok = solve_model(model, rows=held_rows).optimal
    if not held_ok:
        if relax_csv.exists():
            return ["the held rows conflict, yet a relaxation was written"]
        if "sabit tutulan" not in stderr:
            return [f"the held rows conflict; standard error does not say which: {stderr[:300]}"]
        return []
    if not relax_csv.exists():
        return [f"no {relax_csv.name}, though moving the limits gives an optimum (stderr: {stderr[:300]})"]
    table = read_csv(relax_csv)
    out = []
    if table[0] != ["Sınırlık", "Tür", "Sınır", "Ulaşılan", "Değişim (%)"]:
        out.append(f"relaxation header {table[0]}")
    by_label = {}
    for i, r in enumerate(model.rows):
        by_label.setdefault((r.name, r.bound), []).append(i)
    moved = {}      # row index -> new (unrounded) limit
    typed = {}      # row index -> the reached value as written
    total = 0.0
    precision = 0.0
    for line in table[1:]:
        key = (line[0], line[1])
        if key not in by_label or len(by_label[key]) != 1:
            out.append(f"relaxation row {line} names no single limit of the problem")
            continue
        i = by_label[key][0]
        r = model.rows[i]
        if held(model, i):
            out.append(f"{line[0]} {line[1]} moved, but it is held")
        limit, reached, change = num(line[2]), num(line[3]), num(line[4]) if line[4] else None
        if not close(limit, r.limit, 1e-12, 1e-12):
            out.append(f"{line[0]} {line[1]}: limit {line[2]}, the problem's {r.limit}")
        if r.limit != 0:
            if change is None:
                out.append(f"{line[0]} {line[1]}: no change in % for a limit of {r.limit}")
                continue
            new = r.limit * (1 + change / 100.0)
            move = abs(change) / 100.0
        else:
            if change is not None:
                out.append(f"{line[0]} {line[1]}: a change in % for a limit of 0")
            new = reached
            move = abs(reached)
        if (r.bound == "Alt" and new > r.limit + 1e-12) or (r.bound == "Üst" and new < r.limit - 1e-12):
            out.append(f"{line[0]} {line[1]}: moved the wrong way ({r.limit} -> {new})")
        # reached: the new value rounded away from the limit (4 decimals, more
        # for a fixed limit), so that typed into the problem it gives an
        # optimum (checked below for all of them together); it may step further
        # away where the rounding of another limit asks for it
        slack = 1e-8 * max(1.0, abs(new))
        if r.bound == "Alt":
            ok = new - 1e-3 - slack <= reached <= new + slack
        elif r.bound == "Üst":
            ok = new - slack <= reached <= new + 1e-3 + slack
        else:
            ok = abs(reached - new) <= 1e-3 + slack
        if not ok:
            out.append(f"{line[0]} {line[1]}: reached {line[3]} is not {new!r} rounded away from the limit")
        typed[i] = reached
        moved[i] = new
        total += weights.get(i, 1.0) * move
        # a move is only as precise as the row's feasibility, some 1e-9 of the
        # row's scale, divided by the limit it is measured against
        precision += weights.get(i, 1.0) * 1e-9 * (1.0 + max(abs(v) for v in r.coef)) / scale(r)
    best, _ = least_total(model, weights)
    if not close(total, best, REL, 1e-7 + precision):
        out.append(f"relaxation total {total!r} (weighted), the least is {best!r}")
    if typed:
        typed_model = with_limits(model, typed, 0.0)
        res = solve_model(typed_model)
        from oracle_common import status_is_clear
        if not res.optimal and status_is_clear(typed_model, False):
            out.append("the reached values typed into the problem leave it without an optimum")
    # uniqueness of each move (no ratio rows): compare each change
    if not any(r.kind == "ratio" for r in model.rows) and math.isfinite(best):
        out += compare_moves(model, weights, best, moved)
    # the relaxed formula
    if not feeds_csv.exists():
        return out + ["no formula of the relaxed problem (--feeds-csv)"]
    frows = read_csv(feeds_csv)[1:]
    if [f[0] for f in frows] != model.feeds:
        return out + [f"relaxed formula feeds {[f[0] for f in frows]}, expected {model.feeds}"]
    x = [num(f[2]) for f in frows]
    relaxed = with_limits(model, moved, 0.0)
    bad = violations(relaxed, x)
    if bad:
        out.append("the relaxed formula breaks limits: " + "; ".join(bad))
    cost = sum(c * v for c, v in zip(model.cost, x))
    ps = 1.0 + max(abs(c) for c in model.cost)
    # The moved limits leave the problem just feasible, often a thin set of
    # formulas whose cheapest one HiGHS may call infeasible; then the limits get
    # a little room (1e-13 .. 1e-6 of their value: the program meets its limits
    # within some 1e-7) and the cost's change with
    # ten times that room is allowed on top of the tolerance.
    for room in (0.0, 1e-13, 1e-12, 1e-11, 1e-10, 1e-9, 1e-8, 1e-7, 1e-6):
        cheapest = solve_model(with_limits(model, moved, room))
        if cheapest.optimal:
            break
    if not cheapest.optimal:
        out.append("the program's moved limits leave no optimum to the oracle")
    else:
        extra = 0.0
        if room > 0:
            wider = solve_model(with_limits(model, moved, 10 * room))
            extra = abs(cheapest.cost - wider.cost) if wider.optimal else math.inf
        if not close(cost, cheapest.cost, REL, 1e-9 * ps + extra):
            out.append(f"relaxed formula costs {cost!r}, the cheapest with those limits {cheapest.cost!r}")
    return out


def with_limits(model, new_limits, room):
    """The model with the rows of `new_limits` at their new values, loosened by
    room x (1 + |value|)."""
    rows = []
    for i, r in enumerate(model.rows):
        if i not in new_limits:
            rows.append(r)
            continue
        v = new_limits[i]
        give = room * (1.0 + abs(v))
        parts = [("Alt", v - give), ("Üst", v + give)] if (r.bound == "Sabit" and room > 0) else \
            [(r.bound, v - give if r.bound == "Alt" else v + give if r.bound == "Üst" else v)]
        for bound, lim in parts:
            if r.kind == "ratio":
                rr = ratio_row_at(r, lim)
                rows.append(Row(r.name, r.kind, bound, rr.coef, 0.0, lim, r.den, r.source))
            else:
                rows.append(Row(r.name, r.kind, bound, r.coef, lim, lim, None, r.source))
    return LinearModel(model.problem, model.feeds, model.feed_cols, model.cost, rows, model.dm_pct)


def compare_moves(model, weights, best, moved) -> list[str]:
    out = []
    cap = best + 1e-9 * (1 + best)
    res, cols = moves_lp(model, weights)
    per_row = {}
    for k, (i, sign) in enumerate(cols):
        lo, _ = moves_lp(model, weights, total_cap=cap, obj=("move", k, 1.0))
        hi, _ = moves_lp(model, weights, total_cap=cap, obj=("move", k, -1.0))
        if lo.status != 0 or hi.status != 0:
            return []
        t_lo, t_hi = lo.fun, -hi.fun
        per_row.setdefault(i, []).append((sign, t_lo, t_hi))
    for i, parts in per_row.items():
        if any(t_hi - t_lo > 1e-7 for _, t_lo, t_hi in parts):
            continue  # not unique
        r = model.rows[i]
        signed = sum(sign * 0.5 * (t_lo + t_hi) for sign, t_lo, t_hi in parts)
        exp_new = r.limit + signed * scale(r)
        got = moved.get(i, r.limit)
        if not close(got, exp_new, REL, 1e-7 * scale(r) + 1e-9 * (1.0 + max(abs(v) for v in r.coef))):
            out.append(f"{r.name} {r.bound}: moved to {show(got)}, the least move takes it to {exp_new!r}")
    return out
