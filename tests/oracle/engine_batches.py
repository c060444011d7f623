"""Oracle of exact batches (zeva-solve --plan --stock --exact-batches
--batch-csv [--micro-step KG] [--hand-step KG] [--scale-divisions D]
[--bins N]; README "Exact batches", coklu-karisim.html "Tam harmanlar").

A seed draws a plan of 1-3 compound feeds from one pool of raw materials with
few feeds each, orders of some 300-12000 kg (now and then not a whole number
of any step), mixers of 300-3000 kg, and a stock list giving weighing steps
from 0.001 to 25 kg, least weighings, available amounts and least uses; now
and then a micro scale, a hand step, a number of scale divisions, a number of
bins, limits a batch of whole steps cannot meet.

The reference is the manual's rules of exact batches, built here on the
plan's own amounts (the program's --plan-csv, checked against the joint
plan's optimum first), per product of order Q and mixer C:
  - n = ceil(Q / C) batches of nominal size B0 = Q / n, a_j = use_j / n;
  - each feed's macro step: its stock line's, else 1 kg when a_j >= 5 % of
    B0, else 0.01 kg; its least weighing L_j: the stock line's fifth cell;
  - its place: the macro scale when a_j = 0, or a_j >= D s_j and a_j >= L_j
    or 5 % of the batch (a large feed under its least weighing stays), else
    the micro scale when there is one and a_j >= D mu, else by hand (a hair
    of 1e-9 a_j in favour of the larger scale);
  - weights: whole numbers of the place's step; macro 0 or at least
    max(L_j, D s_j), micro 0 or at least D mu, hand at most a_j scaled to
    the largest total the batch may weigh (B + the band below), rounded up
    to h;
    at most N feeds from the macro scale with --bins N; under a stock line
    with an available amount at most the plan's amount scaled to the batch,
    with a least use at least it;
  - every limit per unit of the weighed total W (a fixed nutrient or ratio
    within 5e-5, a fixed feed share within half the feed's step);
  - the order split on the grid g (the gcd of the steps in use, those of the
    feeds the plan uses, in 1e-6 kg):
    S = floor(B0 / g) g, k = (Q - n S) / g batches of S + g first (n one more
    when S + g is over C), each size solved apart;
  - per size B: W = B exactly when some batch allows it; else the least
    |W - B| within the band, half the coarsest macro or micro step of the
    feeds' places (only hand feeds: h / 2), the side (B - d or B + d) of
    least cost per kg; least cost.
    "No batch" only where the band holds no batch (HiGHS's presolve off
    confirming); then each setting dropped by itself (the bins, the least
    weighings with the divisions, the steps) tells which the message names.
What is compared, for every product: the exit status (5 when a product's
exact batch was not made), the batches of --batch-csv (numbered 1..n, the
split's sizes, every batch of one size alike; each weight checked against
every rule above), the total against the reference's (W = B, else the same
|W - B|), the cost against the reference's optimum (relative 1e-6, floor
0.002), a "no batch" against the reference's, the settings the message
names, the CSV's columns against the batch sheets, the printed weights'
decimals. Weights: a whole number of a step within 1e-6 of a step; limits
within 1e-6 relative.

The exact-batch engine has had faults (crashes on some inputs, a false "no
batch", least weighings not kept): this oracle stays strict; failures name the
kind of fault.
"""

import collections
import math
import pathlib
import random
import re
import time

import numpy as np
from scipy.optimize import Bounds, LinearConstraint, milp

import engine_plans as ep
import planfiles as pf
import zevaproblem as zp

NAME = "batches"
CI_SEEDS = 100
LONG_SEEDS = 2000

STATS = collections.Counter()
MILP_SECONDS = 20.0
# The least deviation's milp can search long where a fixed limit leaves a
# hair's width: after so many seconds the totals are tried one by one, nearest
# first, for at most ENUMERATE_SECONDS.
BAND_SECONDS = 2.0
ENUMERATE_SECONDS = 15.0
# Whether a batch exists without one setting, or within the margin: so long.
SETTING_SECONDS = 5.0
# How far from a fixed nutrient or ratio value a weighed batch may lie: half the
# last of the 4 decimals the batch sheet prints of it.
FIXED_SLACK = 5e-5
# How far past any other limit a batch may lie and still meet it: what a
# solver's tolerance leaves, relative to the limit (at least 1). The reference
# optimum is the strict one (no margin); a program's batch may be cheaper than
# it only by using this margin.
LIMIT_SLACK = 1e-6
# Whole numbers of 1e-6 kg: the unit the grid is found in.
MICRO_UNIT = 1e-6

STEPS = [0.001, 0.002, 0.005, 0.01, 0.02, 0.05, 0.1, 0.2, 0.25, 0.5, 1, 2, 2.5, 5, 10, 20, 25]
DEFAULT_HAND = 0.001
DEFAULT_DIVISIONS = 10

SETTINGS = {"bins": "bölme sayısı", "least": "en az tartımlar", "steps": "tartım adımları"}


# -- the options the program takes -----------------------------------------------------

_OPTIONS = {}


def program_options(tools, workdir):
    """The batch options zeva-solve --help names (those the oracle draws)."""
    key = str(tools.solve)
    if key not in _OPTIONS:
        proc = zp.run_solve(tools, ["--help"], workdir, timeout=30)
        text = (proc.stdout + proc.stderr).decode("utf-8", "replace")
        _OPTIONS[key] = {o for o in ("--hand-step", "--scale-divisions") if o in text}
    return _OPTIONS[key]


# -- the generated case ---------------------------------------------------------------


def draw_case(seed):
    rng = random.Random(seed)
    names, nuts, contents, prices = ep.draw_pool(rng)
    # few feeds: the batch's programme stays small
    keep = names[:rng.randint(4, min(9, len(names)))]
    pool = (keep, nuts, contents, prices)
    count = rng.randint(1, 3)
    pnames = rng.sample(ep.PRODUCT_NAMES, count)
    problems = [ep.draw_product(rng, nm, pool, same_prices=False) for nm in pnames]
    # now and then every feed on a stock line: those the plan uses weighed in
    # coarse steps, the others fine but with large least weighings; the
    # products with narrow limits
    coarse = rng.random() < 0.15
    for p in problems if coarse else [rng.choice(problems)] if rng.random() < 0.3 else []:
        # a narrow window between the lower and upper limit of one nutrient
        # (not none: equal limits make a batch of whole steps hang on the
        # solvers' tolerances)
        for n in p.nutrients[1:]:
            if n.lower is not None and n.upper is not None:
                n.upper = zp.math_ceil(n.lower * (1 + rng.uniform(1e-4, 2e-3)) + 1e-4, 4)
                break
    for p in problems:
        # small shares: a premix or salt at a fixed or least share, which the
        # big scale may not reach
        if rng.random() < 0.6:
            for f in rng.sample(p.feeds, min(len(p.feeds) - 1, rng.randint(1, 2))):
                share = round(rng.uniform(0.0002, 0.04), 5)
                if rng.random() < 0.5:
                    f.fix, f.lower, f.upper = share, None, None
                else:
                    f.fix, f.lower, f.upper = None, share, None
    lines = []
    for k in range(count):
        mixer = rng.choice([300.0, 500.0, 1000.0, 2000.0, 3000.0])
        q = mixer * rng.choice([1, 2, 3, 2.5, 4.2, 0.8, 1.37])
        # an order that no step divides into equal batches
        q += rng.choice([0, 0, 0, 0.001, 0.005, 0.3, 1, 7.77])
        lines.append((k, round(q, 3), mixer))
    stock = []
    for n in keep:
        if coarse or rng.random() < 0.75:
            step = rng.choice(STEPS)
            least_w = None
            if rng.random() < 0.5:
                least_w = rng.choice([0.05, 0.5, 1, 2, 5, 10, 20, 50])
            stock.append({"name": n, "typed": n, "avail": None, "least": None, "step": step,
                          "weigh": least_w})
    micro = rng.choice([None, None, 0.001, 0.002, 0.01, 0.005, 0.0005, 0.00025])
    hand = rng.choice([None, None, None, 0.001, 0.0001, 0.005, 0.01, 0.1, 0.5])
    divisions = rng.choice([None, None, 1, 2, 5, 10, 20, 50])
    bins = rng.choice([None, None, None, 1, 2, 3, 4, 5, 6])
    return rng, problems, lines, stock, {"micro": micro, "hand": hand, "divisions": divisions, "bins": bins,
                                         "coarse": coarse}


def with_available(rng, stock, free_use, per_batch, sizes, coarse):
    """Available amounts and least uses on some stock lines: the batches'
    share of the stock; least weighings near what a batch takes of a feed
    (PER_BATCH {fold(name): the smallest nonzero kg of it in one batch of any
    product}), now and then over a whole batch (SIZES: the products' batch
    sizes); COARSE: see draw_case."""
    for s in stock:
        if coarse:
            # the coarsest step the macro scale still takes the feed on
            a = per_batch.get(pf.fold(s["name"]))
            if a:
                s["step"] = max([st for st in (0.5, 1, 2, 5, 10, 25) if st * DEFAULT_DIVISIONS <= a] or [0.5])
                s["weigh"] = None
            else:
                s["step"], s["weigh"] = rng.choice([0.01, 0.1]), rng.choice([20, 50, 100])
            continue
        a = per_batch.get(pf.fold(s["name"]))
        if a and s.get("weigh") is not None and rng.random() < 0.6:
            s["weigh"] = round(a * rng.uniform(0.7, 2.5), rng.choice([0, 1, 2])) or s["weigh"]
        elif rng.random() < 0.04:
            s["weigh"] = round(max(sizes) * rng.uniform(0.5, 1.5))
        u = free_use.get(pf.fold(s["name"]), 0.0)
        if u <= 0 and rng.random() < 0.5:
            # a feed the plan leaves out, fine to weigh but with a large least
            # weighing: what a batch of whole steps may need of it for a
            # narrow limit it cannot weigh
            s["step"], s["weigh"] = rng.choice([0.01, 0.1, 0.5]), rng.choice([20, 50, 100])
        if u > 0 and rng.random() < 0.35:
            s["avail"] = round(u * rng.uniform(0.85, 1.3), rng.choice([0, 2]))
        elif u > 0 and rng.random() < 0.12:
            s["least"] = round(u * rng.uniform(0.5, 1.0), rng.choice([0, 2])) or None


def write_case(rng, workdir, tools, problems, lines, stock):
    zvfs = zp.make_zvf(tools, problems, workdir)
    data = zvfs[0].parent
    rows = [[problems[k].name + ".ZVF", q, m] for k, q, m in lines]
    pf.write_list(data / "PLAN.csv", ["Problem dosyası", "Miktar (Kg)", "Karıştırıcı (Kg)"], rows, rng)
    srows = []
    for s in stock:
        srows.append([s["typed"], "" if s["avail"] is None else s["avail"],
                      "" if s["least"] is None else s["least"], s["step"],
                      "" if s["weigh"] is None else s["weigh"]])
    pf.write_list(data / "STOK.csv", ["Ham madde", "Mevcut (Kg)", "En az (Kg)", "Tartım adımı (Kg)",
                                      "En az tartım (Kg)"], srows, rng)
    return data


# -- the rules ---------------------------------------------------------------------------


def units(x):
    """X kg in whole millionths of a kg."""
    return int(round(x * 1e6))


def reaches(a, edge):
    """a >= edge, with a hair of the plan amount A in its favour."""
    return a >= edge - 1e-9 * max(1.0, abs(a))


def on_edge(a, edge):
    return edge > 0 and abs(a - edge) <= 1e-7 * max(1.0, abs(edge))


def kg(x):
    """X kg as printed in a failure: up to 6 decimals."""
    return f"{x:.6f}".rstrip("0").rstrip(".")


def settings_named(text):
    """The settings a message names as those without which a batch exists
    ("Tek başına kaldırıldığında harman kurulabilen ayarlar: bölme sayısı (en
    çok 2), tartım adımları.")."""
    m = re.search(r"kurulabilen ayarlar:(.*?)(?:\.(?:\s|$)|$)", re.sub(r"\s+", " ", text))
    return m.group(1) if m else ""


def decimals(step):
    """The decimals a weight on a scale of STEP is printed with."""
    for d in range(6):
        v = step * 10 ** d
        if abs(v - round(v)) < 1e-9 * max(1.0, v):
            return d
    return 6


class Product:
    """The manual's exact batches of one product: built from its problem's
    model, its plan amounts PLAN {feed: kg over the whole product}, its order Q
    and mixer C, the stock lines and the options."""

    def __init__(self, problem, amount, mixer, plan, stock, opts):
        self.model = zp.lp_model(problem)
        self.amount, self.mixer = amount, mixer
        self.n0 = math.ceil(amount / mixer - 1e-9)
        self.b0 = amount / self.n0
        lines = {pf.fold(s["name"]): s for s in stock}
        self.feeds = list(self.model.feeds)
        self.price = list(self.model.cost)
        self.use = [plan.get(f, 0.0) for f in self.feeds]
        self.a = [u / self.n0 for u in self.use]
        self.micro = opts["micro"]
        self.hand = opts["hand"] if opts["hand"] is not None else DEFAULT_HAND
        self.divisions = opts["divisions"] if opts["divisions"] is not None else DEFAULT_DIVISIONS
        self.bins = opts["bins"]
        D = self.divisions
        self.macro_step, self.least_w, self.place, self.step = [], [], [], []
        self.lowest, self.stock_most, self.stock_least = [], [], []
        self.kept = []  # feeds under their least weighing the macro scale keeps (5 % of the batch or more)
        self.edges = []  # feeds whose place or hand bound hangs on a plan amount's last digits
        for j, (f, a) in enumerate(zip(self.feeds, self.a)):
            line = lines.get(pf.fold(f))
            s = line["step"] if line and line.get("step") is not None else (1.0 if reaches(a, 0.05 * self.b0)
                                                                             else 0.01)
            if not line or line.get("step") is None:
                if on_edge(a, 0.05 * self.b0):
                    self.edges.append(f"{f}: 5 % of the batch")
            L = line.get("weigh") or 0.0 if line else 0.0
            edge = max(D * s, L)
            large = reaches(a, 0.05 * self.b0)
            if a <= 0 or (reaches(a, D * s) and (reaches(a, L) or large)):
                place = "Büyük"
                if a > 0 and not reaches(a, L):
                    self.kept.append(f)
            elif self.micro is not None and reaches(a, D * self.micro):
                place = "Mikro"
            else:
                place = "Elle"
            if a > 0 and (on_edge(a, D * s) or on_edge(a, L) or on_edge(a, 0.05 * self.b0)):
                self.edges.append(f"{f}: macro edge {edge:g}")
            if a > 0 and place != "Büyük" and self.micro is not None and on_edge(a, D * self.micro):
                self.edges.append(f"{f}: micro edge {D * self.micro:g}")
            step = s if place == "Büyük" else self.micro if place == "Mikro" else self.hand
            self.macro_step.append(s)
            self.least_w.append(L)
            self.place.append(place)
            self.step.append(step)
            # the least nonzero weight and the most, in steps
            if place == "Büyük":
                self.lowest.append(max(1, math.ceil(max(L, D * s) / s - 1e-9)))
            elif place == "Mikro":
                self.lowest.append(max(1, D))
            else:
                self.lowest.append(1)
            self.stock_most.append(bool(line and line.get("avail") is not None))
            self.stock_least.append(bool(line and line.get("least")))
        # the grid of the steps in use (the plan's feeds), which the order is
        # split on; the finer one of every feed's, which the programme's
        # totals are counted in (a feed the plan leaves out may come in)
        g = g_all = 0
        for st, a in zip(self.step, self.a):
            g_all = math.gcd(g_all, max(1, units(st)))
            if a > 0:
                g = math.gcd(g, max(1, units(st)))
        self.grid_units = g or units(self.hand)
        self.grid = self.grid_units * MICRO_UNIT
        self.count_units = math.gcd(g_all, self.grid_units)
        # the band a total may lie off its size: the steps of every feed's
        # place but by hand, the plan's or not
        band = [st for st, pl in zip(self.step, self.place) if pl != "Elle"]
        self.band = max(band) / 2 if band else self.hand / 2
        self.runs = self.split()
        # the other split of an order half a grid step over (its rounding is
        # the floating-point arithmetic's)
        self.other_runs = self.split(half_up=False)

    def most(self, size):
        """Per feed the most it may weigh by hand in a batch of SIZE, in hand
        steps (None: not by hand): its plan amount scaled to the largest sum
        the batch may weigh, rounded up."""
        return [math.ceil(a * (size + self.band) / size / self.hand - 1e-9) if pl == "Elle" else None
                for a, pl in zip(self.a, self.place)]

    def split(self, half_up=True):
        """[(count, size)] of the order split on the grid, the larger first;
        an order half a grid step over the batches of S: rounded up (every
        batch may then be S + g) or, HALF_UP false, down."""
        g = self.grid_units
        q = units(self.amount)
        n = self.n0
        while True:
            each = math.floor(q / g / n + 1e-9)
            over = (q - n * each * g) / g
            k = math.floor(over + 0.5) if half_up else math.ceil(over - 0.5)
            k = max(0, min(n, k))
            if each <= 0:
                return [(n, self.amount / n)]
            if k > 0 and (each + 1) * g * MICRO_UNIT > self.mixer + 1e-9:
                n += 1
                continue
            out = []
            if k:
                out.append((k, (each + 1) * g * MICRO_UNIT))
            if n - k:
                out.append((n - k, each * g * MICRO_UNIT))
            return out

    # -- the limits ------------------------------------------------------------

    def rows(self, slack):
        """(coefs over the weights, sense, value per unit of W, name): every
        limit of the problem on the batch as weighed, each loosened by the
        margin it is held to (SLACK relative, a fixed nutrient or ratio
        FIXED_SLACK more); a row is met when sum(coefs * w) (sense) value * W.
        The fixed shares apart (fixed())."""
        out = []
        for r in self.model.rows:
            if r.kind == "feed" and r.bound == "Sabit":
                continue
            if r.kind == "nutrient" and r.bound == "Sabit" and all(abs(c - 1.0) < 1e-12 for c in r.coef) \
                    and abs(r.rhs - 1.0) < 1e-12:
                continue  # the weight row: the weights add up to W by definition
            name = f"{r.name} {r.bound}"
            if r.bound == "Sabit":
                margin = FIXED_SLACK + slack * max(1.0, abs(r.limit))
                bounds = [(">=", r.limit - margin), ("<=", r.limit + margin)]
            elif r.bound == "Alt":
                bounds = [(">=", r.limit - slack * max(1.0, abs(r.limit)))]
            else:
                bounds = [("<=", r.limit + slack * max(1.0, abs(r.limit)))]
            for sense, value in bounds:
                if r.kind == "ratio":
                    # sum(a w) against value * sum(b w): coefficients a - value * b
                    coefs = [c + (r.limit - value) * d for c, d in zip(r.coef, r.den)]
                    out.append((coefs, sense, 0.0, name))
                else:
                    out.append((list(r.coef), sense, value, name))
        return out

    def fixed(self):
        return [(self.feeds.index(r.name), r.rhs) for r in self.model.rows if r.kind == "feed" and r.bound == "Sabit"]

    def stock_bounds(self, size):
        """Per feed (least kg, most kg) a stock line holds it to in a batch of SIZE."""
        out = []
        for j in range(len(self.feeds)):
            share = self.use[j] * size / self.amount
            lo = share - 1e-9 * max(1.0, size) if self.stock_least[j] else 0.0
            hi = share + 1e-9 * max(1.0, size) if self.stock_most[j] else math.inf
            out.append((lo, hi))
        return out

    # -- the programme ---------------------------------------------------------------

    def solve(self, size, total, slack=0.0, drop=(), presolve=True, seconds=MILP_SECONDS):
        """The batch of SIZE with scipy's milp: TOTAL an int (W in count_units)
        for the least cost batch of that total, or "band" for the least |W -
        SIZE| within the band. DROP: settings left out ("bins", "least",
        "steps"). Returns (status, weights, objective): status "optimum",
        "infeasible" or the milp's own.
        Columns: the step counts k, the on/off y, (band) the deviations."""
        nf = len(self.feeds)
        nv = 2 * nf + (2 if total == "band" else 0)
        c = np.zeros(nv)
        lo = np.zeros(nv)
        hi = np.full(nv, np.inf)
        integ = np.zeros(nv)
        A, bl, bu = [], [], []
        g = self.count_units
        size_g = int(round(units(size) / g))

        def row(coefs, l, u):
            v = np.zeros(nv)
            for j, a in coefs.items():
                v[j] += a
            A.append(v)
            bl.append(l)
            bu.append(u)

        stock = self.stock_bounds(size)
        hand_most = self.most(size)
        top = size + self.band + 1.0
        for j in range(nf):
            st = self.step[j]
            integ[j] = 0 if "steps" in drop else 1
            integ[nf + j] = 1
            hi[nf + j] = 1
            most = math.floor(top / st) + 1
            if hand_most[j] is not None:
                most = min(most, hand_most[j])
            if stock[j][1] < math.inf:
                most = min(most, stock[j][1] / st if "steps" in drop else math.floor(stock[j][1] / st + 1e-9))
            hi[j] = max(0, most)
            if stock[j][0] > 0:
                lo[j] = stock[j][0] / st if "steps" in drop else math.ceil(stock[j][0] / st - 1e-9)
            low = 0 if "least" in drop or self.place[j] == "Elle" else self.lowest[j]
            row({j: 1.0, nf + j: -max(hi[j], 1)}, -np.inf, 0.0)  # k > 0 only when y = 1
            if low > 0:
                row({j: 1.0, nf + j: -low}, 0.0, np.inf)       # k >= lowest when on
            c[j] = self.price[j] * st
        units_g = {j: units(self.step[j]) / g for j in range(nf)}
        if total == "band":
            c[:] = 0.0
            dp, dm = 2 * nf, 2 * nf + 1
            c[dp] = c[dm] = 1.0
            hi[dp] = hi[dm] = math.floor(units(self.band) / g + 1e-9)
            v = dict(units_g)
            v[dp], v[dm] = -1.0, 1.0
            row(v, size_g, size_g)
        else:
            row(units_g, total, total)
        # the limits per unit of W, on the weights (k x step)
        for coefs, sense, per_w, _ in self.rows(slack):
            v = {j: (a - per_w) * self.step[j] for j, a in enumerate(coefs)}
            if sense == ">=":
                row(v, 0.0, np.inf)
            else:
                row(v, -np.inf, 0.0)
        for j, share in self.fixed():
            half = self.step[j] / 2
            v = {i: -share * self.step[i] for i in range(nf)}
            v[j] = v.get(j, 0.0) + self.step[j]
            row(v, -half, half)
        if self.bins is not None and "bins" not in drop:
            row({nf + j: 1.0 for j in range(nf) if self.place[j] == "Büyük"}, 0, self.bins)
        args = dict(constraints=LinearConstraint(np.array(A), bl, bu), integrality=integ, bounds=Bounds(lo, hi))
        opts = {"time_limit": seconds, "mip_rel_gap": 1e-9}
        if not presolve:
            opts["presolve"] = False
        res = milp(c, options=opts, **args)
        if res.status == 2 and presolve:
            # HiGHS's presolve has called batches of whole steps infeasible that
            # are not: an infeasible batch is one the solve without presolve
            # finds infeasible too
            return self.solve(size, total, slack, drop, presolve=False, seconds=seconds)
        if res.status == 0:
            # HiGHS's presolve has given "optimal" answers that break a row by
            # far: such an answer is solved again without it
            M = np.array(A)
            act = M @ res.x
            scale = 1e-6 * (1.0 + np.abs(M) @ np.abs(res.x))
            if np.any(act < np.array(bl) - scale) or np.any(act > np.array(bu) + scale):
                if presolve:
                    return self.solve(size, total, slack, drop, presolve=False, seconds=seconds)
                return "milp answer breaks its rows", None, None
            k = [float(res.x[j]) if "steps" in drop else round(res.x[j]) for j in range(nf)]
            w = [kj * st for kj, st in zip(k, self.step)]
            return "optimum", w, float(res.fun)
        if res.status == 2:
            return "infeasible", None, None
        return f"milp status {res.status} ({res.message})", None, None

    def nearest_one_by_one(self, size, size_g):
        """The least deviation (in grid units) found by trying the totals one
        by one: (status, deviation)."""
        started = time.monotonic()
        for d in range(1, math.floor(units(self.band) / self.count_units + 1e-9) + 1):
            for t in (size_g - d, size_g + d):
                left = ENUMERATE_SECONDS - (time.monotonic() - started)
                if left <= 0:
                    return "milp status 1 (the totals one by one ran out of time)", None
                st = self.solve(size, t, seconds=left)[0]
                if st == "optimum":
                    return st, float(d)
                if st != "infeasible":
                    return st, None
        return "infeasible", None

    def cost(self, w):
        return sum(p * x for p, x in zip(self.price, w))

    def reference(self, size):
        """The rules' batch of SIZE: a dict with
          kind: "exact", "nearest", "none" or "unsure" (why in 'why');
          d: |W - SIZE| (nearest); sides: {W: (weights, cost)} of the totals
          of least deviation that have a batch; w, cost: the batch of least
          cost per kg; loose_exact: whether W = SIZE has a batch within the
          margin; loose_band: whether the band has one within the margin
          (none); settings: the settings that alone make a batch (none),
          unknown: those the milp ran out of time on."""
        g = self.count_units
        size_g = int(round(units(size) / g))
        out = {"size": size, "kind": "unsure", "why": "", "sides": {}, "loose_exact": None, "loose_band": None,
               "settings": [], "unknown": []}
        st, w, obj = self.solve(size, size_g)
        if st == "optimum":
            bad = self.breaks(w, size, 0.0, exact_total=True)
            if bad:
                out["why"] = "the exact batch as rounded breaks " + "; ".join(bad[:3])
                return out
            out.update(kind="exact", w=w, cost=self.cost(w), d=0.0)
            return out
        if st != "infeasible":
            out["why"] = f"exact total: {st}"
            return out
        out["loose_exact"] = self.solve(size, size_g, LIMIT_SLACK)[0] == "optimum"
        st, w, obj = self.solve(size, "band", seconds=BAND_SECONDS)
        if st.startswith("milp status 1"):
            st, obj = self.nearest_one_by_one(size, size_g)
        if st == "infeasible":
            out["kind"] = "none"
            out["loose_band"] = self.solve(size, "band", LIMIT_SLACK, seconds=SETTING_SECONDS)[0] == "optimum"
            for what in ("bins", "least", "steps"):
                if what == "bins" and self.bins is None:
                    continue
                st2 = self.solve(size, "band", drop=(what,), seconds=SETTING_SECONDS)[0]
                if st2 == "optimum":
                    out["settings"].append(what)
                elif st2 != "infeasible":
                    out["unknown"].append(what)
            return out
        if st != "optimum":
            out["why"] = f"least deviation: {st}"
            return out
        d_g = int(round(obj))
        if d_g <= 0:
            out["why"] = "the least deviation is 0, the exact total infeasible"
            return out
        out["d"] = d_g * g * MICRO_UNIT
        for t in (size_g - d_g, size_g + d_g):
            s2, w2, _ = self.solve(size, t)
            if s2 == "optimum" and not self.breaks(w2, size, 0.0, d=out["d"]):
                out["sides"][t * g * MICRO_UNIT] = (w2, self.cost(w2))
        if not out["sides"]:
            out["why"] = "neither side of the least deviation solves"
            return out
        best = min(out["sides"].items(), key=lambda kv: kv[1][1] / kv[0])
        out.update(kind="nearest", w=best[1][0], cost=best[1][1])
        return out

    # -- the check of a batch ---------------------------------------------------------

    def breaks(self, w, size, slack=LIMIT_SLACK, exact_total=False, d=None):
        """The rules the batch W (weights by feed) of SIZE breaks, as texts:
        the steps, places, stock, bins and limits (within SLACK); the total
        within the band (EXACT_TOTAL: equal to SIZE; D: |W - SIZE| = D)."""
        out = []
        nf = len(self.feeds)
        total = sum(w)
        stock = self.stock_bounds(size)
        hand_most = self.most(size)
        for j in range(nf):
            f, x, st = self.feeds[j], w[j], self.step[j]
            if x < -1e-9:
                out.append(f"{f} weighs {x} kg")
            if x > 1e-12:
                k = x / st
                if abs(k - round(k)) > 1e-6:
                    out.append(f"{f} {x:g} kg is no whole number of its step {st:g} ({self.place[j]})")
                if self.place[j] != "Elle" and x < self.lowest[j] * st - 1e-9:
                    out.append(f"{f} {x:g} kg is under its least weighing {self.lowest[j] * st:g} ({self.place[j]})")
                if self.place[j] == "Elle" and x > hand_most[j] * st + 1e-9:
                    out.append(f"{f} {x:g} kg is over the hand bound {hand_most[j] * st:g}")
            if x > stock[j][1] + 1e-9:
                out.append(f"{f} {x:g} kg is over the plan's share of its stock {stock[j][1]:.6f}")
            if x < stock[j][0] - 1e-9:
                out.append(f"{f} {x:g} kg is under the plan's share of its stock {stock[j][0]:.6f}")
        dev = abs(total - size)
        if dev > self.band + 1e-6:
            out.append(f"the weights add up to {total:.6f}, the batch is {size:.6f} (band {self.band:g})")
        elif exact_total and dev > 1e-6:
            out.append(f"the weights add up to {total:.6f}, not the batch's {size:.6f}")
        elif d is not None and abs(dev - d) > 1e-6:
            out.append(f"the weights add up to {total:.6f}, {dev:.6f} from the batch's {size:.6f}, not {d:g}")
        if total <= 0:
            return out + ["nothing weighed"]
        for coefs, sense, per_w, name in self.rows(slack):
            v = sum(a * x for a, x in zip(coefs, w))
            rhs = per_w * total
            noise = 1e-10 * max(abs(rhs), sum(abs(a * x) for a, x in zip(coefs, w)), 1.0)
            if (sense == ">=" and v < rhs - noise) or (sense == "<=" and v > rhs + noise):
                out.append(f"limit {name}: {v / total:.9f} per unit, {sense} {per_w:.9f}")
        for j, share in self.fixed():
            half = self.step[j] / 2
            if abs(w[j] - share * total) > half + 1e-9 * max(1.0, w[j]):
                out.append(f"fixed share of {self.feeds[j]}: {w[j]:g} kg, {share} of {total:.4f} within {half:g}")
        if self.bins is not None:
            on = sum(1 for j in range(nf) if w[j] > 1e-12 and self.place[j] == "Büyük")
            if on > self.bins:
                out.append(f"{on} feeds from the macro scale, at most {self.bins} bins")
        return out

    def show(self, w):
        return ", ".join(f"{f} {x:g}" for f, x in zip(self.feeds, w) if x > 1e-12)


# -- the report ---------------------------------------------------------------------------


SIZE_HEAD = re.compile(r"^ +(\d+)\.(?:-(\d+)\.)? harman \((\d+) harmandan\)", re.M)


def report_sections(text):
    """[(product, [sheet text of each batch size])] of the batch sheets, in
    order: a product's sheet is cut where a size's line ("1.-2. harman (3
    harmandan), ...") starts; its head (amounts, split) goes with each."""
    out = []
    for part in re.split(r"§ ÜRÜN: ", text)[1:]:
        heads = list(SIZE_HEAD.finditer(part))
        if not heads:
            blocks = [part]
        else:
            head = part[:heads[0].start()]
            ends = [m.start() for m in heads[1:]] + [len(part)]
            blocks = [head + part[m.start():e] for m, e in zip(heads, ends)]
        out.append((part.split("\n", 1)[0].strip(), blocks))
    return out


def sections_of(sections, name):
    return [b for head, blocks in sections if head == name for b in blocks]


def sheet_size(block):
    """(first batch, last batch, batches in all, size, weighed) a size's sheet
    prints; None where it prints none."""
    m = SIZE_HEAD.search(block)
    size = re.search(r"Harman Büyüklüğü: *([\d.]+)", block)
    weighed = re.search(r"Tartılan: *([\d.]+)", block)
    if not m or not size or not weighed:
        return None
    first = int(m.group(1))
    return first, int(m.group(2) or first), int(m.group(3)), float(size.group(1)), float(weighed.group(1))


SHEET_ROW = re.compile(r"^ {10}(.{20}) +(-?[\d.]+) +([\d.]+|-) +([\d.]+)(?: (Büyük|Mikro|Elle))?")


def sheet_lines(section):
    """{feed: (step or None, weight text, scale or None)} of a batch sheet's
    feed table."""
    out = {}
    for ln in section.split("\n"):
        m = SHEET_ROW.match(ln)
        if m:
            step = None if m.group(3) == "-" else float(m.group(3))
            out[m.group(1).strip()] = (step, m.group(4), m.group(5))
    return out


def sheet_broken(section):
    """The broken checks "HP Alt" of a sheet's table of limits."""
    out = []
    for ln in section.split("\n"):
        if "***" in ln and not ln.strip().startswith("***"):
            m = re.match(r"^ {7}(.{20}) (\S+)", ln)
            if m:
                out.append(f"{m.group(1).strip()} {m.group(2)}")
    return out


# -- the check ---------------------------------------------------------------------------


def run_case(seed, tools, workdir):
    """Draws seed's case, writes it and runs the program: (case, proc, args)."""
    rng, problems, lines, stock, opts = draw_case(seed)
    have = program_options(tools, workdir)
    prods = [problems[k] for k, _, _ in lines]
    amounts = [q for _, q, _ in lines]
    free = pf.Plan(prods, amounts, [])
    fs = free.lp.solve()
    if fs.status == 0:
        use = collections.defaultdict(float)
        per_batch = {}
        for m, s, (_, q, mixer) in zip(free.models, free.starts, lines):
            n = math.ceil(q / mixer - 1e-9)
            for k, name in enumerate(m.feeds):
                v = float(fs.x[s + k])
                use[pf.fold(name)] += v
                if v > 1e-6:
                    per_batch[pf.fold(name)] = min(per_batch.get(pf.fold(name), math.inf), v / n)
        with_available(rng, stock, use, per_batch, [q / math.ceil(q / m - 1e-9) for _, q, m in lines],
                       opts["coarse"])
    # now and then a step or least weighing no scale can have: refused,
    # nothing written (drawn apart, the case's own draws unchanged)
    bad = random.Random(f"refused {seed}")
    opts["refused"] = None
    if bad.random() < 0.04:
        kinds = ["micro"] + (["hand"] if "--hand-step" in have else []) + (["step", "weigh"] if stock else [])
        kind = opts["refused"] = bad.choice(kinds)
        if kind == "step":
            bad.choice(stock)["step"] = bad.choice([0.00005, 1500, 0.00001])
        elif kind == "weigh":
            bad.choice(stock)["weigh"] = bad.choice([100001, 150000])
        elif kind == "micro":
            opts["micro"] = bad.choice([0.00005, 2000])
        else:
            opts["hand"] = bad.choice([0.00001, 5000])
    data = write_case(rng, workdir, tools, problems, lines, stock)
    out = workdir / "out"
    out.mkdir()
    args = ["--plan", data / "PLAN.csv", "--stock", data / "STOK.csv", "--plan-csv", out / "plan.csv",
            "--exact-batches", "--batch-csv", out / "harman.csv"]
    if opts["micro"] is not None:
        args += ["--micro-step", opts["micro"]]
    if opts["bins"] is not None:
        args += ["--bins", opts["bins"]]
    if "--hand-step" not in have:
        opts["hand"] = None
    elif opts["hand"] is not None:
        args += ["--hand-step", opts["hand"]]
    if "--scale-divisions" not in have:
        opts["divisions"] = None
    elif opts["divisions"] is not None:
        args += ["--scale-divisions", opts["divisions"]]
    proc = zp.run_solve(tools, args, workdir, timeout=150)
    return (problems, lines, stock, opts, prods, amounts, data, out), proc, args


def check(seed, tools, workdir):
    workdir = pathlib.Path(workdir)
    (problems, lines, stock, opts, prods, amounts, data, out), proc, args = run_case(seed, tools, workdir)
    replay = zp.replay_command(tools, args)
    if opts["refused"]:
        return check_refused(opts["refused"], proc, data, out, replay)
    plan = pf.Plan(prods, amounts, stock)
    sol = plan.lp.solve()
    if sol.status not in (0, 2):
        return [f"the reference plan ended with status {sol.status}"]
    if sol.status == 2:
        STATS["plan without optimum"] += 1
        if proc.returncode != 4:
            return [f"[exit status] exit status {proc.returncode}, the plan has no optimum ({ep.describe(proc)})",
                    f"replay: {replay}"]
        return []
    if proc.returncode not in (0, 5):
        kind = "crash" if proc.returncode < 0 or proc.returncode > 5 else "exit status"
        return [f"[{kind}] exit status {proc.returncode}, the plan has an optimum ({ep.describe(proc)})",
                f"replay: {replay}"]
    STATS["plan optimum"] += 1
    for key, what in (("micro", "micro scale"), ("hand", "hand step"), ("divisions", "scale divisions"),
                      ("bins", "bins")):
        if opts[key] is not None:
            STATS[f"runs with a {what}"] += 1
    fails = []

    def fail(kind, msg):
        fails.append(f"[{kind}] {msg}")

    # the plan the batches are built on: the program's, if it is an optimum
    planned = collections.defaultdict(dict)
    for row in pf.read_csv(out / "plan.csv"):
        planned[row["Ürün"]][row["Yem Maddesi"]] = float(row["Miktar"])
    cost = sum(f_price * planned[p.name].get(f, 0.0)
               for p, m in zip(prods, plan.models) for f, f_price in zip(m.feeds, m.cost))
    if not pf.close(cost, sol.cost, 0.002):
        fail("plan", f"the plan's amounts cost {cost:.6f}, the optimum {sol.cost:.6f}")
        return fails + [f"replay: {replay}"]

    text = ep.report_text(data / "PLAN çıktıları/PLAN_HARMAN.TXT") if (data / "PLAN çıktıları/PLAN_HARMAN.TXT").exists() else ""
    sections = report_sections(text)
    csv_rows = pf.read_csv(out / "harman.csv") if (out / "harman.csv").exists() else []
    if not csv_rows and not (out / "harman.csv").exists():
        fail("csv", "no --batch-csv file written")
    header = list(csv_rows[0].keys()) if csv_rows else []
    want_cols = ["Ürün", "Harman", "Yem Maddesi", "Ağırlık", "Terazi", "Tartım Adımı", "Harman Ağırlığı", "Durum",
                 "Fark (%)", "Bozulan Sınırlıklar"]
    if header and header != want_cols:
        return [f"[csv] --batch-csv's columns {header}, the rules give {want_cols}", f"replay: {replay}"]
    by_product = collections.defaultdict(lambda: collections.defaultdict(list))
    for row in csv_rows:
        by_product[row.get("Ürün")][int(row["Harman"])].append(row)
    err = proc.stderr.decode("utf-8", "replace")
    made = []  # per product: every exact batch made (None: not known)
    for (k, q, mixer), p in zip(lines, prods):
        ref = Product(p, q, mixer, planned[p.name], stock, opts)
        made.append(check_product(ref, p.name, by_product.get(p.name, {}), sections_of(sections, p.name),
                                  [ln for ln in err.splitlines() if ln.startswith((p.name + ":", p.name + ", "))], fail))
    missed = not all(made)
    want = 5 if missed else 0
    if None not in made and proc.returncode != want:
        fail("exit status", f"exit status {proc.returncode}, the program "
             f"{'missed' if missed else 'made'} every exact batch it was asked for ({ep.describe(proc)})")
    if fails:
        fails.append(f"replay: {replay}")
    return fails


def check_refused(kind, proc, data, out, replay):
    """A run with a step or least weighing (KIND: of a stock line, the micro
    or hand step) out of its range: refused in Turkish, nothing written."""
    STATS[f"refused: {kind}"] += 1
    fails = []
    err = proc.stderr.decode("utf-8", "replace")
    if proc.returncode not in (1, 2):
        fails.append(f"[refusal] a {kind} out of range: exit status {proc.returncode}, not a refusal "
                     f"({ep.describe(proc)})")
    elif "olamaz" not in err or (kind in ("step", "weigh") and "STOK" not in err):
        fails.append(f"[refusal] a {kind} out of range: the message does not say which "
                     f"({ep.describe(proc)})")
    written = [p.name for p in [data / "PLAN çıktıları/PLAN_PLAN.TXT", data / "PLAN çıktıları/PLAN_HARMAN.TXT", out / "plan.csv",
                                out / "harman.csv"] if p.exists()]
    if written:
        fails.append(f"[refusal] a {kind} out of range, yet written: {written}")
    if fails:
        fails.append(f"replay: {replay}")
    return fails


def check_product(ref, name, batches, sheets, said, fail):
    """Compares the program's batches of one product (BATCHES {number: csv
    rows}, its SHEETS, the lines of standard error SAID of it) with the
    reference REF. Returns whether every size's exact batch was made (None:
    not known)."""
    if ref.kept:
        STATS["products with a large feed under its least weighing on the macro scale"] += 1
    for j, f in enumerate(ref.feeds):
        STATS[f"feeds on the {ref.place[j]} scale"] += 1
        if ref.least_w[j] and ref.a[j] > 0:
            STATS["feeds with a least weighing"] += 1
    if ref.edges:
        STATS["products with a plan amount on an edge"] += 1
    runs = ref.runs
    if ref.other_runs != runs:
        # an order half a grid step over: either rounding, as the sheets have it
        heads = [sheet_size(b) for b in sheets]

        def printed(split):
            return len(heads) == len(split) and all(
                h is not None and h[1] - h[0] + 1 == c and h[2] == sum(c for c, _ in split)
                and abs(h[3] - sz) <= 0.0005 + 1e-9 for h, (c, sz) in zip(heads, split))
        if not printed(runs) and printed(ref.other_runs):
            runs = ref.other_runs
            STATS["orders half a grid step over, rounded down"] += 1
        else:
            STATS["orders half a grid step over, rounded up"] += 1
    STATS[f"products split in {len(runs)} size{'s' if len(runs) > 1 else ''}"] += 1
    if ref.n0 != sum(c for c, _ in runs):
        STATS["products with a batch more for the split"] += 1
    q_units = units(ref.amount)
    if q_units % ref.grid_units == 0:
        total = sum(c * units(s) for c, s in runs)
        if total != q_units:
            fail("oracle", f"{name}: the split {runs} adds up to {total * MICRO_UNIT}, not {ref.amount}")
    else:
        STATS["orders not a whole number of the grid"] += 1
    if not sheets:
        fail("report", f"{name}: no batch sheet in PLAN_HARMAN.TXT")
    if not said:
        fail("report", f"{name}: standard error does not say how its batch was found")
    numbers = sorted(batches)
    n = sum(c for c, _ in runs)
    if numbers != list(range(1, len(numbers) + 1)):
        fail("batches", f"{name}: batch numbers {numbers[:8]}..., not 1..n")
    if len(numbers) != n:
        fail("split", f"{name}: {len(numbers)} batches in --batch-csv, the split gives {runs} "
             f"(order {ref.amount:g}, mixer {ref.mixer:g}, grid {ref.grid:g})")
        return None
    made_all = True
    first = 1
    if len(sheets) != len(runs):
        fail("report", f"{name}: {len(sheets)} batch sheets, the split gives {len(runs)} sizes {runs}")
    for i, (count, size) in enumerate(runs):
        group = [batches[b] for b in range(first, first + count)]
        sheet = sheets[i] if len(sheets) == len(runs) else None
        head = sheet_size(sheet) if sheet is not None else None
        if sheet is not None and head is None:
            fail("report", f"{name}: the sheet of {kg(size)} kg prints no batch numbers, size and weight")
        elif head is not None:
            if head[:3] != (first, first + count - 1, n) or abs(head[3] - size) > 0.0005 + 1e-9:
                fail("report", f"{name}: a sheet for batches {head[0]}-{head[1]} of {head[2]}, {head[3]:.3f} kg; "
                     f"the split gives {first}-{first + count - 1} of {n}, {size:.3f} kg")
            W = sum(weights_of(group[0]).values())
            if abs(head[4] - W) > 0.0005 + 1e-9 * W:
                fail("report", f"{name}: the sheet of {kg(size)} kg weighs {head[4]:.3f} kg, --batch-csv {W:.6f}")
        first += count
        # what standard error says of these batches ("NAME, 1.-2. harman: ..."),
        # or of the product
        mine = [ln for ln in said if ln.startswith(f"{name}, {first - count}.")] or \
            [ln for ln in said if ln.startswith(name + ":")]
        made = check_size(ref, name, size, group, sheet, mine, fail)
        made_all = None if made is None or made_all is None else made_all and made
    return made_all


def weights_of(rows):
    return {r["Yem Maddesi"]: float(r["Ağırlık"]) for r in rows}


def check_size(ref, name, size, group, sheet, said, fail):
    """One size's batches: GROUP (csv rows of each batch), its SHEET.
    Returns whether its exact batch was made (None: not known)."""
    label = f"{name} ({kg(size)} kg)"
    first = weights_of(group[0])
    for rows in group[1:]:
        if weights_of(rows) != first:
            fail("batches", f"{label}: batches of one size differ")
            break
    durum = {r.get("Durum") for rows in group for r in rows}
    status = durum.pop() if len(durum) == 1 else None
    if status is None:
        fail("csv", f"{label}: Durum {sorted(d or '' for d in durum)} within one size")
    r = ref.reference(size)
    STATS[f"sizes: reference {r['kind']}"] += 1
    if r["kind"] == "unsure":
        STATS["reference unsure: " + r["why"].split(":")[0]] += 1
        return status in ("Tam harman", "Süre doldu, en iyi harman") if status else None
    zeros = [f for f, x in first.items() if x == 0]
    if zeros:
        fail("zero line", f"{label}: lines of 0 kg: {zeros}")
    unknown = [f for f in first if f not in ref.feeds]
    if unknown:
        fail("batches", f"{label}: --batch-csv weighs feeds the problem has not: {unknown}")
    w = [first.get(f, 0.0) for f in ref.feeds]
    W = sum(w)
    for rows in group:
        for row in rows:
            hw = pf.cell(row.get("Harman Ağırlığı") or "")
            if hw is None or abs(hw - W) > 1e-6:
                fail("csv", f"{label}: Harman Ağırlığı {hw}, the batch's weights add up to {W:.6f}")
                break
        else:
            continue
        break
    if check_columns(ref, label, group[0], sheet, status, fail):
        # weighed on other scales than the rules give: what follows differs
        # by that alone
        return status in ("Tam harman", "Süre doldu, en iyi harman") if status else None
    named = settings_named(" ".join(said)) or settings_named(sheet or "")
    if status in ("Tam harman", "Süre doldu, en iyi harman"):
        made = True
        timed = status != "Tam harman"
        if timed:
            STATS["sizes stopped by the time"] += 1
        broken = ref.breaks(w, size)
        if broken:
            kind = "least weighing" if any("least weighing" in b for b in broken) else "rules"
            fail(kind, f"{label}: the batch breaks " + "; ".join(broken[:5]) + f" (weights {ref.show(w)})")
            return made
        check_used(ref, w, size)
        got_cost = ref.cost(w)
        if sheet is not None:
            printed = ep.number_after(sheet, "Harman Maliyeti:")
            if printed is None or not pf.close(printed, got_cost, 0.002):
                fail("report", f"{label}: the sheet's batch cost {printed}, its weights cost {got_cost:.6f}")
            check_cost_line(ref, label, sheet, got_cost, W, fail)
        dev = abs(W - size)
        if sheet is not None:
            # a total off the size is said, by how much and which way
            m = re.search(r"büyüklüğünden ([\d.]+) \S+ (eksik|fazla)", sheet)
            if dev > 1e-6 and (m is None or abs(float(m.group(1)) - dev) > 6e-5
                               or m.group(2) != ("eksik" if W < size else "fazla")):
                fail("report", f"{label}: the batch weighs {W:.6f} of {kg(size)}; the sheet says "
                     f"{m.group(0) if m else 'nothing of it'}")
            elif dev <= 1e-6 and m:
                fail("report", f"{label}: the batch weighs its size; the sheet says {m.group(0)}")
        if r["kind"] == "none":
            if not r["loose_band"]:
                fail("batch where none exists", f"{label}: the reference finds no batch within the band "
                     f"{ref.band:g}, the program weighs {ref.show(w)}")
            else:
                STATS["sizes with a batch within the margin only"] += 1
            return made
        if dev <= 1e-6:
            STATS["sizes exact"] += 1
            if r["kind"] != "exact":
                if not r["loose_exact"]:
                    fail("total", f"{label}: the program weighs exactly {kg(size)}, the reference finds no such "
                         f"batch (least deviation {r.get('d')})")
                else:
                    STATS["sizes exact within the margin only"] += 1
                return made
            if not pf.close(got_cost, r["cost"], 0.002):
                if got_cost < r["cost"]:
                    STATS["cheaper by the margin"] += 1
                elif timed:
                    STATS["dearer, stopped by the time"] += 1
                else:
                    fail("cost", f"{label}: the batch costs {got_cost:.6f}, the reference's optimum "
                         f"{r['cost']:.6f} ({ref.show(r['w'])})")
            return made
        STATS["sizes nearest"] += 1
        if r["kind"] == "exact":
            if not timed:
                fail("total", f"{label}: the batch weighs {W:.6f}, the reference weighs exactly {kg(size)} "
                     f"({ref.show(r['w'])}, cost {r['cost']:.6f})")
            return made
        if abs(dev - r["d"]) > 1e-6:
            if dev < r["d"]:
                # nearer than the strict reference: only by the margin (the
                # batch met every rule within it above)
                STATS["sizes nearer by the margin"] += 1
            elif not timed:
                fail("total", f"{label}: the batch weighs {W:.6f}, {dev:.6f} from the size; the reference's "
                     f"least deviation is {r['d']:g}")
            return made
        best = r["cost"] / sum(r["w"])
        if len(r["sides"]) == 2:
            STATS["sizes nearest with both sides"] += 1
        if W - size > 0:
            STATS["sizes nearest above"] += 1
        per_kg = got_cost / W
        if per_kg > best * (1 + 1e-6) + 0.002 / W and not timed:
            fail("cost", f"{label}: the batch of {W:g} kg costs {got_cost:.6f} ({per_kg:.6f} per kg), the "
                 f"reference's best {best:.6f} per kg (" +
                 "; ".join(f"{t:g} kg: {c:.6f}" for t, (_, c) in r["sides"].items()) + ")")
        elif per_kg < best * (1 - 1e-6) - 0.002 / W:
            STATS["cheaper by the margin"] += 1
        return made
    # no batch made
    made = False
    if status == "Yuvarlanmış (tam harman yok)":
        if r["kind"] == "none":
            STATS["no batch confirmed"] += 1
            if not r["settings"]:
                STATS["no batch: no setting alone"] += 1
            for what in r["settings"]:
                STATS[f"no batch: setting {SETTINGS[what]}"] += 1
                if SETTINGS[what] in named:
                    STATS[f"no batch: setting {SETTINGS[what]} named"] += 1
                    if what == "bins" and f"{SETTINGS[what]} (en çok {ref.bins})" not in named:
                        fail("settings", f"{label}: the bins named without their number {ref.bins}: {named}")
                else:
                    fail("settings", f"{label}: without {SETTINGS[what]} a batch exists; the program's message "
                         f"does not name it: {' | '.join(said)[:300]}")
            for what in r["unknown"]:
                STATS[f"no batch: setting {SETTINGS[what]} not known"] += 1
            for what, words in SETTINGS.items():
                if what not in r["settings"] + r["unknown"] and words in named:
                    fail("settings", f"{label}: the message names {words}, without which the reference "
                         f"finds no batch either: {' | '.join(said)[:300]}")
            return made
        fail("false no batch", f"{label}: the program finds no batch; the reference's is {r['kind']} "
             f"({ref.show(r['w'])}, cost {r['cost']:.6f}, total {sum(r['w']):.6f})")
        return made
    if status in ("Yuvarlanmış (süre doldu)", "Yuvarlanmış (kurulamadı)"):
        STATS[f"sizes {status}"] += 1
        if status == "Yuvarlanmış (kurulamadı)":
            fail("failed", f"{label}: the program could not make its batch: {' | '.join(said)[:300]}; the "
                 f"reference's batch is {r['kind']}" + (f" ({ref.show(r['w'])})" if "w" in r else ""))
        return made
    fail("csv", f"{label}: Durum {status!r}")
    return made


def check_used(ref, w, size):
    """Counts which settings bind in the program's batch."""
    hand_most = ref.most(size)
    for j in range(len(ref.feeds)):
        if ref.place[j] != "Elle" and w[j] > 1e-12 and abs(w[j] - ref.lowest[j] * ref.step[j]) < 1e-9:
            STATS["least weighing binding"] += 1
        if ref.place[j] == "Elle" and w[j] > 1e-12 and abs(w[j] - hand_most[j] * ref.step[j]) < 1e-9:
            STATS["hand bound binding"] += 1
    if ref.bins is not None:
        if sum(1 for j, x in enumerate(w) if x > 1e-12 and ref.place[j] == "Büyük") == ref.bins:
            STATS["bins binding"] += 1


PLACE_OF = {"Büyük": "Büyük", "Mikro": "Mikro", "Elle": "Elle"}


def check_columns(ref, label, rows, sheet, status, fail):
    """The CSV's rows of one batch against the reference's places and steps
    and against its sheet. Returns whether a feed is on another scale or
    step than the rules give."""
    other = False
    exact = status in ("Tam harman", "Süre doldu, en iyi harman")
    lines = sheet_lines(sheet) if sheet else {}
    gap = (rows[0].get("Fark (%)") or "").strip()
    # a stopped search's gap, unless the sheet says no bound is known
    unknown = sheet is not None and "en iyi sınırı bilinmiyor" in sheet
    if (gap != "") != (status == "Süre doldu, en iyi harman" and not unknown):
        fail("csv", f"{label}: Durum {status!r} with Fark (%) {gap!r}")
    if sheet is not None:
        said = {"Tam harman": "Tam harman: ", "Süre doldu, en iyi harman": "süre doldu; bulunan en iyi harman",
                "Yuvarlanmış (tam harman yok)": "Tam harman yok", "Yuvarlanmış (süre doldu)": "süre doldu",
                "Yuvarlanmış (kurulamadı)": "Tam harman kurulamadı"}.get(status)
        if said is None or said not in sheet or exact == ("TAM HARMAN YOK" in sheet):
            fail("csv", f"{label}: Durum {status!r}, its sheet says otherwise")
        m = re.search(r"fark %(-?[\d]+(?:,\d+)?)", sheet)
        if gap and (m is None or abs(float(m.group(1).replace(",", ".")) - float(gap)) > 0.006):
            fail("csv", f"{label}: Fark (%) {gap}, the sheet's {m.group(1) if m else None}")
    wrong = []  # weights printed with other decimals than their step's
    for row in rows:
        f = row["Yem Maddesi"]
        if f not in ref.feeds:
            continue
        j = ref.feeds.index(f)
        place = row.get("Terazi")
        step = pf.cell(row.get("Tartım Adımı") or "")
        want_place = ref.place[j] if exact else "Büyük"
        if place != want_place:
            other = True
            fail("scale", f"{label}: {f} on the {place} scale, the rules give {want_place} "
                 f"(plan {ref.a[j]:.6f} kg of a {ref.b0:.3f} kg batch; step {ref.macro_step[j]:g}, least "
                 f"weighing {ref.least_w[j]:g}, {ref.divisions} divisions)")
        want_step = ref.step[j] if exact else ref.macro_step[j]
        if step is None or abs(step - want_step) > 1e-9:
            other = True
            fail("step", f"{label}: {f} in steps of {step}, the rules give {want_step:g} ({want_place})")
        if sheet is not None and f in lines:
            s_step, s_weight, s_place = lines[f]
            if s_place != (place if exact else None):
                fail("report", f"{label}: {f} on the {s_place} scale in the sheet, {place} in --batch-csv")
            if abs(float(s_weight) - float(row["Ağırlık"])) > 1e-9:
                fail("report", f"{label}: {f} {s_weight} in the sheet, {row['Ağırlık']} in --batch-csv")
            if step is not None and s_step is not None and abs(s_step - step) > 1e-9:
                fail("report", f"{label}: {f} step {s_step} in the sheet, {step} in --batch-csv")
            dec = len(s_weight.split(".")[1]) if "." in s_weight else 0
            if exact and step is not None and dec != decimals(step):
                wrong.append(f"{f} {s_weight} (step {step:g})")
        elif sheet is not None:
            fail("report", f"{label}: {f} in --batch-csv, not in its sheet")
    if wrong:
        fail("report", f"{label}: weights printed with other decimals than their steps': " + ", ".join(wrong))
    if sheet is not None:
        broken = sorted(sheet_broken(sheet))
        said = sorted(x.strip() for x in (rows[0].get("Bozulan Sınırlıklar") or "").split(",") if x.strip())
        if broken != said:
            fail("csv", f"{label}: Bozulan Sınırlıklar {said}, the sheet marks {broken}")
    return other


COST_LINE = re.compile(r"Harman Maliyeti: *([\d.]+) (\S+) \(([\d.]+) \2/(\S+)\), +Hesaplanan miktarlarla: *([\d.]+) \2 "
                       r"\(([\d.]+) \2/\4\)")


def check_cost_line(ref, label, sheet, cost, W, fail):
    """The sheet's costs per kg: the batch's (its cost over its weights' sum)
    and the plan's amounts' (the product's plan cost over its amount), each
    with 4 decimals, the line whole (carried on to the next where long)."""
    flat = re.sub(r"\s*\n\s*", " ", sheet)
    m = COST_LINE.search(flat)
    if not m:
        i = flat.find("Harman Maliyeti:")
        fail("report", f"{label}: the sheet's costs are not whole: {flat[i:i + 120] if i >= 0 else '(none)'}")
        return
    per_kg, plan_per_kg = float(m.group(3)), float(m.group(6))
    want = ref.cost(ref.use) / ref.amount
    if abs(per_kg - cost / W) > 6e-5 + 1e-9 * cost / W:
        fail("report", f"{label}: the batch's cost per kg printed {per_kg}, its weights give {cost / W:.6f}")
    if abs(plan_per_kg - want) > 6e-5 + 1e-7 * want:
        fail("report", f"{label}: the plan's cost per kg printed {plan_per_kg}, the plan gives {want:.6f}")
