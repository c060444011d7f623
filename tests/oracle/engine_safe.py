"""Oracle of the safe formula: zeva-solve F.ZVF --sd SS.csv --probability P
--feeds-csv f.csv --limits-csv l.csv.

Definition (help/manual/guvenli-formul.html): the contents are independent
and normal; a mix x has the mean sum(a_j x_j) and the standard deviation
sigma(x) = sqrt(sum(s_j^2 x_j^2)); every lower limit L of a nutrient with a
standard deviation is met with probability P: mean - z sigma >= L, every upper
limit U: mean + z sigma <= U, z = the standard normal quantile of P; fixed
limits, ratios and feed limits stay as they are; the cheapest such mix.

The oracle solves that with scipy's SLSQP from the mean formula (an upper
bound once feasible) and brackets it from below with linear outer cuts
(sigma(x) >= g.x for the gradient g of sigma at any point, so the cut LP's
optimum is a lower bound, and its infeasibility proves the safe problem has
no formula). Compared: the status; the cost against the bracket (relative
1e-6 beyond it); the program's formula meets every chance constraint (the
probability it reaches at least P - 1e-6) and every other limit; the limits
list's mean, standard deviation and reached probability against those of the
program's own formula (relative 1e-6); the mean formula column against the
plain optimum where it is unique; the shadow price of each probabilistic
limit against the multiplier of the optimality conditions at the
oracle's optimum (relative 1e-3: the multipliers move with the last digits
of SLSQP's optimum, and the program's are those of its last cut LP), where the
bracket is tight and the multipliers are unique.
"""

from __future__ import annotations

import math
import pathlib
import random
from statistics import NormalDist

import numpy as np
from scipy.optimize import linprog, minimize

import lpanalysis
from oracle_common import close, show, status_is_clear, violations
from zevaproblem import lp_model, make_zvf, num, random_problem, read_csv, replay_command, run_solve, solve_model

NAME = "safe"
CI_SEEDS = 24
LONG_SEEDS = 480

REL = 1e-6


def draw(seed: int):
    rng = random.Random(seed)
    for _ in range(20):
        p, sd, prob = draw_once(rng, "K" if seed % 2 == 0 else "G")
        if sd:
            break
    return p, sd, prob


def draw_once(rng, kind):
    for _ in range(30):
        p = random_problem(rng, name="G1" if kind == "G" else "K1", kind=kind, n_ratios=rng.choice([0, 0, 1]),
                           unpriced=False, slack=rng.uniform(0.3, 1.0))
        if solve_model(lp_model(p)).optimal:
            break
    first = 1 if kind == "K" else 2
    limited = [i for i in range(first, len(p.nutrients))
               if p.nutrients[i].fix is None and (p.nutrients[i].lower is not None or p.nutrients[i].upper is not None)]
    sd = {}  # (feed index, nutrient index) -> standard deviation
    for i in rng.sample(limited, min(len(limited), rng.randint(1, 4))):
        for j, f in enumerate(p.feeds):
            v = p.content(i, j)
            if v > 0 and rng.random() < 0.6:
                sd[(j, i)] = max(0.0001, round(v * rng.uniform(0.02, 0.4), 4))
    if not sd and limited:
        i = limited[0]
        j = max(range(len(p.feeds)), key=lambda j: p.content(i, j))
        sd[(j, i)] = max(0.0001, round(p.content(i, j) * 0.1, 4))
    prob = rng.choice([0.5, 0.6, 0.8, 0.9, 0.95, 0.99])
    return p, sd, prob


class SafeModel:
    def __init__(self, problem, sd, prob):
        self.lp = lp_model(problem)
        m = self.lp
        self.z = NormalDist().inv_cdf(prob)
        self.prob = prob
        # chance rows: (row index in the model, s_j^2 per variable)
        self.chance = []
        for i, r in enumerate(m.rows):
            if r.kind != "nutrient" or r.bound == "Sabit":
                continue
            k = [n.name for n in problem.nutrients].index(r.name)
            s2 = [sd.get((j, k), 0.0) ** 2 for j in m.feed_cols]
            if any(s2):
                self.chance.append((i, np.array(s2)))

    def sigma(self, x, s2):
        return math.sqrt(max(0.0, float(np.dot(s2, np.square(x)))))

    def margin(self, x, i, s2, limit=None):
        """>= 0 when chance row i holds at x."""
        r = self.lp.rows[i]
        lim = r.rhs if limit is None else limit
        mean = float(np.dot(r.coef, x))
        if r.bound == "Alt":
            return mean - self.z * self.sigma(x, s2) - lim
        return lim - mean - self.z * self.sigma(x, s2)


def solve_safe(sm: SafeModel, x0, shift=None):
    """SLSQP on the safe problem from x0; shift: {row index: new limit}."""
    m = sm.lp
    shift = shift or {}
    c = np.array(m.cost)
    cons = []
    for i, r in enumerate(m.rows):
        coef = np.array(r.coef)
        rhs = shift.get(i, r.rhs)
        if r.bound == "Sabit":
            cons.append({"type": "eq", "fun": lambda x, coef=coef, rhs=rhs: float(coef @ x) - rhs,
                         "jac": lambda x, coef=coef: coef})
        elif r.bound == "Alt":
            cons.append({"type": "ineq", "fun": lambda x, coef=coef, rhs=rhs: float(coef @ x) - rhs,
                         "jac": lambda x, coef=coef: coef})
        else:
            cons.append({"type": "ineq", "fun": lambda x, coef=coef, rhs=rhs: rhs - float(coef @ x),
                         "jac": lambda x, coef=coef: -coef})
    for i, s2 in sm.chance:
        lim = shift.get(i, m.rows[i].rhs)
        sign = 1.0 if m.rows[i].bound == "Alt" else -1.0
        coef = np.array(m.rows[i].coef)

        def fun(x, coef=coef, s2=s2, lim=lim, sign=sign):
            sig = math.sqrt(float(s2 @ (x * x)) + 1e-30)
            return sign * (float(coef @ x) - lim) - sm.z * sig

        def jac(x, coef=coef, s2=s2, sign=sign):
            sig = math.sqrt(float(s2 @ (x * x)) + 1e-30)
            return sign * coef - sm.z * (s2 * x) / sig

        cons.append({"type": "ineq", "fun": fun, "jac": jac})
    res = minimize(lambda x: float(c @ x), np.array(x0, dtype=float), jac=lambda x: c, method="SLSQP",
                   bounds=[(0, None)] * len(c), constraints=cons, options={"ftol": 1e-14, "maxiter": 500})
    return res


def lower_bound(sm: SafeModel, points, shift=None):
    """The LP with outer cuts of every chance row at the given points (and at
    the unit vectors): its optimum bounds the safe optimum from below."""
    m = sm.lp
    shift = shift or {}
    n = len(m.cost)
    A_ub, b_ub, A_eq, b_eq = [], [], [], []
    for i, r in enumerate(m.rows):
        rhs = shift.get(i, r.rhs)
        if r.bound == "Sabit":
            A_eq.append(r.coef)
            b_eq.append(rhs)
        elif r.bound == "Üst":
            A_ub.append(r.coef)
            b_ub.append(rhs)
        else:
            A_ub.append([-v for v in r.coef])
            b_ub.append(-rhs)
    for i, s2 in sm.chance:
        r = m.rows[i]
        rhs = shift.get(i, r.rhs)
        for x in points:
            sig = sm.sigma(x, s2)
            if sig <= 0:
                continue
            g = s2 * np.array(x) / sig  # sigma(y) >= g.y for every y
            if r.bound == "Alt":   # a.y - z g.y >= L
                A_ub.append(list(-(np.array(r.coef) - sm.z * g)))
                b_ub.append(-rhs)
            else:                  # a.y + z g.y <= U
                A_ub.append(list(np.array(r.coef) + sm.z * g))
                b_ub.append(rhs)
    kw = dict(bounds=[(0, None)] * n, method="highs")
    if A_ub:
        kw.update(A_ub=np.array(A_ub), b_ub=np.array(b_ub))
    if A_eq:
        kw.update(A_eq=np.array(A_eq), b_eq=np.array(b_eq))
    return linprog(np.array(m.cost), **kw)


def bracket(sm: SafeModel, shift=None, rounds=40):
    """(status, lower bound, upper bound, best feasible x). status: 'optimum',
    'none' (proved infeasible) or 'unknown'."""
    m = sm.lp
    points = []
    lb_res = lower_bound(sm, points, shift)
    best_x, ub = None, math.inf
    for _ in range(rounds):
        if lb_res.status == 2:
            return "none", None, None, None
        if lb_res.status != 0:
            return "unknown", None, None, None
        x = lb_res.x
        # a cut at the LP's point (Kelley's method) tightens the bound
        points.append(np.maximum(x, 0))
        if all(sm.margin(x, i, s2, (shift or {}).get(i)) >= -1e-9 * (1 + abs(m.rows[i].rhs)) for i, s2 in sm.chance):
            break
        lb_res = lower_bound(sm, points, shift)
    lb = lb_res.fun if lb_res.status == 0 else -math.inf
    start = lb_res.x if lb_res.status == 0 else np.zeros(len(m.cost))
    res = solve_safe(sm, start, shift)
    x = np.maximum(res.x, 0)
    if feasible(sm, x, shift):
        best_x, ub = x, float(np.dot(m.cost, x))
    return "optimum", lb, ub, best_x


def feasible(sm: SafeModel, x, shift=None, tol=1e-7) -> bool:
    m = sm.lp
    shift = shift or {}
    for i, r in enumerate(m.rows):
        v = float(np.dot(r.coef, x))
        rhs = shift.get(i, r.rhs)
        s = tol * (1 + abs(rhs) + float(np.dot(np.abs(r.coef), np.abs(x))))
        if (r.bound == "Alt" and v < rhs - s) or (r.bound == "Üst" and v > rhs + s) or \
                (r.bound == "Sabit" and abs(v - rhs) > s):
            return False
    return all(sm.margin(x, i, s2, shift.get(i)) >= -tol * (1 + abs(m.rows[i].rhs)) for i, s2 in sm.chance)


def write_sd(problem, sd, path):
    lines = ["Yem Maddesi;Besin Maddesi;Standart Sapma"]
    for (j, i), v in sorted(sd.items()):
        lines.append(f"{problem.feeds[j].name};{problem.nutrients[i].name};{f'{v:.4f}'.rstrip('0').rstrip('.').replace('.', ',')}")
    pathlib.Path(path).write_text("\n".join(lines) + "\n", encoding="utf-8")


def check(seed: int, tools, workdir: pathlib.Path) -> list[str]:
    problem, sd, prob = draw(seed)
    [zvf] = make_zvf(tools, [problem], workdir)
    write_sd(problem, sd, workdir / "ss.csv")
    args = [zvf, "--sd", "ss.csv", "--probability", f"{prob:g}".replace(".", ","), "--feeds-csv", "f.csv",
            "--limits-csv", "l.csv"]
    run = run_solve(tools, args, workdir)
    cmd = f"cd {workdir} && " + replay_command(tools, args)
    out = compare(problem, sd, prob, run, workdir)
    if out:
        out.append(f"run: {cmd}")
    return out


def compare(problem, sd, prob, run, workdir) -> list[str]:
    sm = SafeModel(problem, sd, prob)
    m = sm.lp
    stderr = run.stderr.decode("utf-8", "replace")
    status, lb, ub, xbest = bracket(sm)
    if run.returncode not in (0, 4):
        return [f"exit status {run.returncode}: {stderr[:300]}"]
    if status == "unknown":
        return []
    if status == "none":
        if run.returncode == 0 and status_is_clear(m, False, 1e-6):
            return ["the program finds a safe formula, the outer cuts prove there is none"]
        return []
    if run.returncode == 4:
        if math.isfinite(ub):
            return [f"no safe formula (exit 4), the oracle has one costing {ub!r}: {stderr[:300]}"]
        return []
    out = []
    feeds = read_csv(workdir / "f.csv")
    if feeds[0] != ["Yem Maddesi", "Fiyat", "Miktar", "Ortalama Formül Miktarı"]:
        out.append(f"feeds header {feeds[0]}")
    body = feeds[1:]
    if [r[0] for r in body] != m.feeds:
        return out + [f"feeds {[r[0] for r in body]}, expected {m.feeds}"]
    x = np.array([num(r[2]) for r in body])
    cost = float(np.dot(m.cost, x))
    ps = 1.0 + max(abs(c) for c in m.cost)
    tol = REL * abs(cost) + 1e-9 * ps
    if lb is not None and cost < lb - tol:
        out.append(f"cost {cost!r} below the oracle's lower bound {lb!r}")
    if math.isfinite(ub) and cost > ub + tol:
        out.append(f"cost {cost!r} above the oracle's safe formula {ub!r}")
    bad = violations(m, list(x))
    if bad:
        out.append("the safe formula breaks limits: " + "; ".join(bad))
    for i, s2 in sm.chance:
        r = m.rows[i]
        sig = sm.sigma(x, s2)
        mean = float(np.dot(r.coef, x))
        reached = 1.0 if sig == 0 else NormalDist().cdf(((mean - r.rhs) if r.bound == "Alt" else (r.rhs - mean)) / sig)
        if reached < prob - 1e-6:
            out.append(f"{r.name} {r.bound}: the safe formula meets it with probability {reached!r} < {prob}")
    # mean formula: the plain optimum where unique
    an = lpanalysis.analyse(m)
    xs = 1.0 + max(abs(v) for v in an.x)
    for j, r in enumerate(body):
        if an.x_unique[j] and not close(num(r[3]), an.x[j], REL, 1e-7 * xs):
            out.append(f"{r[0]}: mean-formula amount {r[3]}, the plain optimum's {an.x[j]!r}")
    out += compare_limits(sm, prob, x, read_csv(workdir / "l.csv"), lb, ub, xbest)
    return out


def multipliers(sm: SafeModel, x):
    """d(cost)/d(limit) of every chance row from the optimality conditions at
    the oracle's optimum x: the cost's gradient as a combination of the active
    constraints' gradients (>= 0 for inequalities). None where the active
    gradients are dependent (the multipliers are not unique) or do not
    reproduce the cost's gradient."""
    from scipy.optimize import lsq_linear
    m = sm.lp
    n = len(x)
    chance = dict(sm.chance)
    grads, lo, hi, who = [], [], [], []
    for i, r in enumerate(m.rows):
        coef = np.array(r.coef)
        if i in chance:
            g = sm.margin(x, i, chance[i])
            if abs(g) <= 1e-7 * (1 + abs(r.rhs)):
                sig = sm.sigma(x, chance[i])
                if sig <= 0:
                    return None
                sign = 1.0 if r.bound == "Alt" else -1.0
                grads.append(sign * coef - sm.z * chance[i] * x / sig)
                lo.append(0.0)
                hi.append(np.inf)
                who.append((i, sign))
            continue
        act = float(coef @ x) - r.rhs
        if r.bound == "Sabit":
            grads.append(coef)
            lo.append(-np.inf)
            hi.append(np.inf)
            who.append((i, 1.0))
        elif abs(act) <= 1e-7 * (1 + abs(r.rhs) + float(np.abs(coef) @ np.abs(x))):
            sign = 1.0 if r.bound == "Alt" else -1.0
            grads.append(sign * coef)
            lo.append(0.0)
            hi.append(np.inf)
            who.append((i, sign))
    for j in range(n):
        if x[j] <= 1e-9:
            e = np.zeros(n)
            e[j] = 1.0
            grads.append(e)
            lo.append(0.0)
            hi.append(np.inf)
            who.append((None, 1.0))
    if not grads:
        return None
    G = np.array(grads).T
    if np.linalg.matrix_rank(G, tol=1e-9 * max(1.0, float(np.max(np.abs(G))))) < G.shape[1]:
        return None
    c = np.array(m.cost)
    res = lsq_linear(G, c, bounds=(np.array(lo), np.array(hi)), tol=1e-14)
    if np.linalg.norm(G @ res.x - c) > 1e-7 * (1 + np.linalg.norm(c)):
        return None
    out = {}
    for (i, sign), v in zip(who, res.x):
        if i is not None and i in chance:
            out[i] = sign * v   # Alt: d cost / d L = lambda; Üst: -lambda
    for i, _ in sm.chance:
        out.setdefault(i, 0.0)  # not active: 0
    return out


def compare_limits(sm, prob, x, table, lb, ub, xbest) -> list[str]:
    m = sm.lp
    out = []
    want_header = ["Besin Maddesi", "Tip", "Sınır", "İstenen Olasılık", "Ortalama", "Standart Sapma",
                   "Ulaşılan Olasılık", "Gölge Fiyat"]
    if table[0] != want_header:
        return [f"limits header {table[0]}"]
    rows = {(r[0], r[1]): r for r in table[1:]}
    want = {(m.rows[i].name, m.rows[i].bound) for i, _ in sm.chance}
    if prob == 0.5:
        want = set()  # at 50 % a limit is met by its mean: listing it is not required
    if not want <= set(rows):
        out.append(f"limits list lacks {sorted(want - set(rows))}")
    tight = math.isfinite(ub) and lb is not None and ub - lb <= 1e-7 * (1 + abs(ub))
    lam = multipliers(sm, xbest) if tight and xbest is not None else None
    for i, s2 in sm.chance:
        r = m.rows[i]
        row = rows.get((r.name, r.bound))
        if row is None:
            continue
        mean = float(np.dot(r.coef, x))
        sig = sm.sigma(x, s2)
        if not close(num(row[3]), prob, 1e-12, 1e-12):
            out.append(f"{r.name} {r.bound}: asked probability {row[3]}, given {prob}")
        if not close(num(row[4]), mean, REL, 1e-9 * (1 + abs(mean))):
            out.append(f"{r.name} {r.bound}: mean {row[4]}, the formula's {mean!r}")
        if not close(num(row[5]), sig, REL, 1e-9 * (1 + sig)):
            out.append(f"{r.name} {r.bound}: standard deviation {row[5]}, the formula's {sig!r}")
        reached = 1.0 if sig == 0 else NormalDist().cdf(((mean - r.rhs) if r.bound == "Alt" else (r.rhs - mean)) / sig)
        if not close(num(row[6]), reached, REL, 1e-6):
            out.append(f"{r.name} {r.bound}: reached probability {row[6]}, the formula's {reached!r}")
        sp = num(row[7])
        if sp is None:
            continue
        if (r.bound == "Alt" and sp < -1e-7) or (r.bound == "Üst" and sp > 1e-7):
            out.append(f"{r.name} {r.bound}: shadow price {sp!r} has the wrong sign")
        if tight and xbest is not None and lam is not None and i in lam:
            ps = 1.0 + max(abs(c) for c in m.cost)
            if not close(sp, lam[i], 1e-3, 1e-6 * ps):
                out.append(f"{r.name} {r.bound}: shadow price {sp!r}, the oracle's multiplier {lam[i]!r}")
    return out
