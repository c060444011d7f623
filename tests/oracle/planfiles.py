"""What the plan oracles share: the plan's lists written as a user writes them,
the program's CSV files read back, the tolerances, the joint programme of a
plan built from the manual's words, and what its optimal cost tells: whether
the optimum is the only one, the shadow prices a row can have and the range
over which one holds, the one-at-a-time cost.

The programme (Çoklu Karışım, "Several feeds planned together"): every product
keeps every limit of its own problem, per unit of the product and multiplied by
the product's amount, and its own prices; every stock line holds the use of one
raw material over all products below its available amount and above its least
amount. Variables are kilograms of each feed in each product.
"""

import csv
import math
import random

import numpy as np
from scipy.optimize import linprog

import zevaproblem as zp

# -- names ---------------------------------------------------------------


def tr_upper(text):
    """Upper case by the Turkish rules the manual gives (i = İ, ı = I)."""
    return text.replace("i", "İ").replace("ı", "I").upper()


def tr_lower(text):
    return text.replace("I", "ı").replace("İ", "i").lower()


def fold(text):
    """The key a stock line's name and a feed's name meet on."""
    return tr_upper(text.strip())[:15]


# -- numbers as a user types them ----------------------------------------------


def tr_number(value, rng=None):
    """A number for a ';' list: a decimal comma, no thousands separator (which the
    manual says is refused as ambiguous), sometimes a decimal point that cannot be
    read as thousands (not exactly three digits after it)."""
    if value is None:
        return ""
    text = repr(float(value))
    if "e" in text or "E" in text:
        text = f"{float(value):.12f}".rstrip("0").rstrip(".")
    if text.endswith(".0"):
        text = text[:-2]
    if "." in text:
        decimals = text.split(".")[1]
        if rng is not None and len(decimals) != 3 and rng.random() < 0.3:
            return text
        return text.replace(".", ",")
    return text


def write_list(path, header, rows, rng=None):
    """A ';' list with a header row, UTF-8 (sometimes with a BOM) and CRLF or LF."""
    bom = rng is not None and rng.random() < 0.3
    eol = "\r\n" if rng is not None and rng.random() < 0.5 else "\n"
    lines = [";".join(header)]
    for row in rows:
        cells = []
        for cell in row:
            if isinstance(cell, str):
                cells.append(cell)
            else:
                cells.append(tr_number(cell, rng))
        while cells and cells[-1] == "" and len(cells) > 3:
            cells.pop()
        lines.append(";".join(cells))
    data = eol.join(lines) + eol
    with open(path, "w", encoding="utf-8-sig" if bom else "utf-8", newline="") as f:
        f.write(data)


def read_csv(path):
    """One of the program's CSV files (UTF-8, ',' cells, a header row)."""
    with open(path, encoding="utf-8-sig", newline="") as f:
        rows = list(csv.reader(f))
    if not rows:
        return []
    header = rows[0]
    return [dict(zip(header, row)) for row in rows[1:] if row]


def cell(value):
    """A number cell: None for an empty one."""
    value = value.strip()
    if value == "":
        return None
    return float(value)


# -- tolerances -------------------------------------------------------------

REL = 1e-6


def close(a, b, floor, rel=REL):
    if a is None or b is None:
        return a is None and b is None
    if math.isinf(a) or math.isinf(b):
        return a == b
    return abs(a - b) <= floor + rel * max(abs(a), abs(b))


# -- the products' programme ---------------------------------------------------


def product_rows(model, amount, start):
    """The rows of one product in a plan: the problem's own rows (zevaproblem's
    model of the manual's definition, per unit of the product), each limit
    multiplied by the product's AMOUNT, over the product's variables (kg of each
    priced feed) from column START. Yields (coefs, sense, rhs, tag)."""
    for r in model.rows:
        coefs = {start + k: v for k, v in enumerate(r.coef) if v}
        rhs = 0.0 if r.kind == "ratio" else r.rhs * amount
        yield coefs, r.sense, rhs, (r.kind, r.name, r.bound)


class LP:
    """min c x, rows (coefs, sense, rhs), x >= 0 (or the bounds given)."""

    def __init__(self, n):
        self.n = n
        self.c = np.zeros(n)
        self.rows = []
        self.bounds = [(0, None)] * n
        self.integrality = None

    def add(self, coefs, sense, rhs, tag=None):
        self.rows.append((coefs, sense, rhs, tag))
        return len(self.rows) - 1

    def matrices(self, rhs_override=None):
        ub, bub, eq, beq, where = [], [], [], [], []
        for r, (coefs, sense, rhs, tag) in enumerate(self.rows):
            if rhs_override and r in rhs_override:
                rhs = rhs_override[r]
            v = np.zeros(self.n)
            for j, a in coefs.items():
                v[j] += a
            if sense == "<=":
                where.append(("ub", len(ub), 1.0))
                ub.append(v)
                bub.append(rhs)
            elif sense == ">=":
                where.append(("ub", len(ub), -1.0))
                ub.append(-v)
                bub.append(-rhs)
            else:
                where.append(("eq", len(eq), 1.0))
                eq.append(v)
                beq.append(rhs)
        return (np.array(ub) if ub else None, np.array(bub) if ub else None,
                np.array(eq) if eq else None, np.array(beq) if eq else None, where)

    def solve(self, rhs_override=None, c=None, extra_rows=(), drop=None):
        saved = self.rows
        if extra_rows or drop is not None:
            self.rows = list(saved) + list(extra_rows)
            if drop is not None:
                coefs, sense, rhs, tag = self.rows[drop]
                self.rows[drop] = ({}, "<=", 0.0, tag)
        try:
            A_ub, b_ub, A_eq, b_eq, where = self.matrices(rhs_override)
        finally:
            self.rows = saved
        res = linprog(self.c if c is None else c, A_ub=A_ub, b_ub=b_ub, A_eq=A_eq, b_eq=b_eq,
                      bounds=self.bounds, method="highs")
        out = Solution()
        out.status = res.status  # 0 optimum, 2 infeasible, 3 unbounded
        if res.status != 0:
            return out
        out.x = res.x
        out.cost = float(res.fun)
        duals = []
        for kind, k, sign in where:
            if kind == "ub":
                duals.append(sign * res.ineqlin.marginals[k])
            else:
                duals.append(res.eqlin.marginals[k])
        out.duals = duals  # d(cost)/d(rhs) of every row, in the row's own sense
        return out

    def feasible(self, x, tol_abs=1e-6, tol_rel=1e-7):
        """The rows X breaks, with how much: [(tag, value, sense, rhs)]."""
        bad = []
        for coefs, sense, rhs, tag in self.rows:
            v = sum(a * x[j] for j, a in coefs.items())
            scale = max(abs(rhs), sum(abs(a * x[j]) for j, a in coefs.items()), 1.0)
            tol = tol_abs + tol_rel * scale
            if (sense == "<=" and v > rhs + tol) or (sense == ">=" and v < rhs - tol) or \
               (sense == "=" and abs(v - rhs) > tol):
                bad.append((tag, v, sense, rhs))
        for j, (lo, up) in enumerate(self.bounds):
            if lo is not None and x[j] < lo - tol_abs:
                bad.append((("bound", j, ">="), x[j], ">=", lo))
        return bad


class Solution:
    status = None
    x = None
    cost = None
    duals = None


def unique_optimum(lp, sol, rng):
    """Whether the optimum SOL of LP is the only one: the solves that push a
    random direction both ways over the optimal face (cost held at the optimum)
    end at the same point. Two more solves."""
    r = np.array([rng.uniform(-1, 1) for _ in range(lp.n)])
    face = ({j: lp.c[j] for j in range(lp.n) if lp.c[j]}, "<=", sol.cost + 1e-9 * abs(sol.cost) + 1e-9, None)
    lo = lp.solve(c=r, extra_rows=[face])
    hi = lp.solve(c=-r, extra_rows=[face])
    if lo.status != 0 or hi.status != 0:
        return True
    spread = float(np.max(np.abs(lo.x - hi.x))) if lp.n else 0.0
    return spread <= 1e-3 + 1e-7 * float(np.max(np.abs(sol.x)))


def value_range(lp, row, base, slope, direction, limit):
    """The end, in DIRECTION (+1 / -1), of the range of ROW's right-hand side over
    which the optimal cost stays the line through BASE (a Solution at the row's
    own rhs) with SLOPE (d cost / d rhs): the range over which a shadow price
    holds. LIMIT (None: none) stops it: the line's other bound. math.inf * d when
    nothing stops it.

    The optimal cost V(t) is convex and piecewise linear in t. A solve at a far
    point F gives V(F) and a subgradient g (its dual); the line through F with
    slope g lies under V, so it meets the base's line at or before the base's
    line ends; where V is on the base's line at that meeting point, that point
    is the end, else the next try starts there."""
    coefs, sense, b0, tag = lp.rows[row]
    v0 = base.cost

    def tol(t):
        return 1e-6 + 1e-8 * (abs(v0) + abs(slope * (t - b0)))

    def at(t):
        s = lp.solve(rhs_override={row: t})
        ok = s.status == 0 and abs(s.cost - (v0 + slope * (t - b0))) <= tol(t)
        return ok, s

    # the farthest feasible rhs in that direction
    activity = np.zeros(lp.n)
    for j, a in coefs.items():
        activity[j] = a
    edge = lp.solve(c=-direction * activity, drop=row)
    if edge.status == 0:
        far = float(activity @ edge.x)
    elif edge.status == 3:
        far = math.inf * direction
    else:
        return None
    if limit is not None and (far - limit) * direction > 0:
        far = limit
    if math.isinf(far):
        far = b0 + direction * max(1e7, 1000 * abs(b0))
        ok, s = at(far)
        if ok:
            return math.inf * direction
    else:
        ok, s = at(far)
        if ok:
            return far
    for _ in range(100):
        if s.status != 0:
            return None
        g = s.duals[row]
        if abs(g - slope) <= 1e-12 * max(1.0, abs(slope)):
            return far
        t = (s.cost - g * far - (v0 - slope * b0)) / (slope - g)
        ok, st = at(t)
        if ok or abs(t - far) <= 1e-9 * max(1.0, abs(t)):
            return t
        far, s = t, st
    return None


# -- the joint plan ---------------------------------------------------------------


class Plan:
    """The joint programme of PRODUCTS (zevaproblem.Problem, type K) made in
    AMOUNTS (kg) under STOCK lines ({'name', 'avail', 'least'}; None: no limit)."""

    def __init__(self, products, amounts, stock):
        self.models = [zp.lp_model(p) for p in products]
        self.amounts = list(amounts)
        self.starts = []
        start = 0
        for m in self.models:
            self.starts.append(start)
            start += len(m.feeds)
        self.lp = LP(start)
        for m, q, s in zip(self.models, self.amounts, self.starts):
            for k, c in enumerate(m.cost):
                self.lp.c[s + k] = c
            for coefs, sense, rhs, tag in product_rows(m, q, s):
                self.lp.add(coefs, sense, rhs, tag)
        self.stock = []
        for line in stock:
            cols = [s + k for m, s in zip(self.models, self.starts) for k, name in enumerate(m.feeds)
                    if fold(name) == fold(line["name"])]
            coefs = {j: 1.0 for j in cols}
            entry = {"line": line, "cols": cols, "avail_row": None, "least_row": None}
            if line.get("avail") is not None:
                entry["avail_row"] = self.lp.add(coefs, "<=", line["avail"], ("stock", line["name"], "<="))
            if line.get("least") is not None:
                entry["least_row"] = self.lp.add(coefs, ">=", line["least"], ("stock", line["name"], ">="))
            self.stock.append(entry)

    def amounts_of(self, x, product):
        """{feed name: kg} of one product in the solution X."""
        m, s = self.models[product], self.starts[product]
        return {name: float(x[s + k]) for k, name in enumerate(m.feeds)}

    def use(self, x, entry):
        return float(sum(x[j] for j in entry["cols"]))

    def shadow(self, sol, entry):
        """The manual's shadow price of a stock line: how much cheaper one more unit
        would make the plan; positive when the available amount binds, negative
        when the least amount does (one more unit of it costs that much)."""
        s = 0.0
        if entry["avail_row"] is not None:
            s -= sol.duals[entry["avail_row"]]
        if entry["least_row"] is not None:
            s -= sol.duals[entry["least_row"]]
        return s


def one_at_a_time(products, amounts, stock, least=False, ambiguity=False):
    """The cost of solving the products one at a time in the plan's order, each
    taking what it needs of the stock the earlier ones left (the manual: "aynı
    ürünler plan sırasıyla tek tek çözülseydi tutacak maliyet"). Returns (cost,
    the number of the first product that finds no optimum or None, the costs,
    and with AMBIGUITY whether some product's optimum may take another amount
    of a stock line, which leaves the later ones another stock)."""
    left = {fold(line["name"]): line.get("avail") for line in stock}
    total, costs, loose = 0.0, [], False
    for k, (p, q) in enumerate(zip(products, amounts)):
        lines = [{"name": line["name"], "avail": left[fold(line["name"])],
                  "least": line.get("least") if least else None} for line in stock]
        plan = Plan([p], [q], lines)
        s = plan.lp.solve()
        if s.status != 0:
            return None, k, costs, loose
        costs.append(s.cost)
        total += s.cost
        if ambiguity:
            face = ({j: plan.lp.c[j] for j in range(plan.lp.n) if plan.lp.c[j]}, "<=",
                    s.cost + 1e-9 * abs(s.cost) + 1e-7, None)
            for e in plan.stock:
                if not e["cols"] or left[fold(e["line"]["name"])] is None:
                    continue
                c = np.zeros(plan.lp.n)
                c[e["cols"]] = 1.0
                lo = plan.lp.solve(c=c, extra_rows=[face])
                hi = plan.lp.solve(c=-c, extra_rows=[face])
                if lo.status == 0 and hi.status == 0 and -hi.cost - lo.cost > 1e-4:
                    loose = True
        for e in plan.stock:
            key = fold(e["line"]["name"])
            if left[key] is not None:
                left[key] = max(0.0, left[key] - plan.use(s.x, e))
    return total, None, costs, loose


def shadow_interval(lp, row):
    """The shadow prices (the manual's sign: minus d cost / d rhs) that row ROW
    of LP can have at the optimum: (lowest, highest), from the slopes of the
    optimal cost a little below and a little above the row's rhs (the cost is
    convex in it); an end is infinite where the rhs cannot move that way
    without leaving no optimum. Equal ends: the shadow price is unique."""
    b = lp.rows[row][2]
    h = 1e-4 * max(1.0, abs(b))
    below = lp.solve(rhs_override={row: b - h})
    above = lp.solve(rhs_override={row: b + h})
    d_lo = below.duals[row] if below.status == 0 else -math.inf
    d_hi = above.duals[row] if above.status == 0 else math.inf
    return -d_hi, -d_lo


def interval_holds(value, interval, floor=1e-6):
    lo, hi = interval
    if value is None:
        return False
    return lo - floor - 1e-6 * abs(value) <= value <= hi + floor + 1e-6 * abs(value)


def interval_unique(interval):
    lo, hi = interval
    return not math.isinf(lo) and not math.isinf(hi) and abs(hi - lo) <= 1e-7 * max(1.0, abs(lo))


def check_own_solution(plan, sol, x, twice, what, seed, fail):
    """The program's own values X (in the reference's variables) against the
    reference: they cost its optimum and, unless a product stands twice in
    the plan (its rows then cannot be told apart), break no row. WHAT names
    them in a failure ("the amounts of --plan-csv"). Answers is_unique(), the
    reference's optimum being the only one, worked out once when asked."""
    cost = float(sum(plan.lp.c[j] * x[j] for j in range(plan.lp.n)))
    if not close(cost, sol.cost, 0.002):
        fail(f"{what} cost {cost:.6f}, the reference optimum {sol.cost:.6f}")
    if not twice:
        bad = plan.lp.feasible(x, tol_abs=1e-4, tol_rel=1e-7)
        if bad:
            fail(f"{what} break rows of the plan: " +
                 "; ".join(f"{t} {v:.6f} {s} {r:.6f}" for t, v, s, r in bad[:5]))
    known = []

    def is_unique():
        if not known:
            known.append(unique_optimum(plan.lp, sol, random.Random(seed)))
        return known[0]

    return is_unique
