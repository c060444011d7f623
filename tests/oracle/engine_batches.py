"""Oracle of exact batches (zeva-solve --plan --stock --exact-batches
--batch-csv [--micro-step KG] [--bins N]; README "Exact batches",
coklu-karisim.html "Tam harmanlar").

A seed draws a plan of 1-3 compound feeds from one pool of raw materials with
few feeds each, batches of some 300-3000 kg, and a stock list giving weighing
steps from 0.001 to 25 kg, least weighings, available amounts; now and then a
micro scale, a number of bins, limits a batch of whole steps cannot meet.

The reference batch of a product is the manual's mixed-integer programme,
solved with scipy's milp (HiGHS), built on the plan's own amounts (the
program's --plan-csv, checked against the joint plan's optimum first):
  - the product is split into n = ceil(amount / mixer) equal batches of B kg;
  - each feed's step: its stock line's, else 1 kg when its plan amount is over
    5 % of the batch and 0.01 kg when not; its least weighing: the stock
    line's fifth cell;
  - a feed whose plan amount is under 5 % of the batch and above 0 but below
    its step or its least weighing goes to the micro scale (a whole number of
    --micro-step) or, without one, is added by hand at any weight; every other
    feed is weighed on the big scale: a whole number of its step, and either 0
    or at least its least weighing;
  - with --bins N at most N feeds come from the big scale;
  - every nutrient, ratio and feed limit of the problem holds on the batch as
    weighed, per unit of its weighed total W; a fixed feed share within half
    its step of the share of W; a fixed nutrient or ratio within 5e-5 (what
    the sheet's 4 decimals show: whole steps seldom meet a fixed value exactly,
    and the manual gives no other margin);
  - |W - B| is at most half the coarsest step of the product's feeds (and
    1e-6 of B);
  - a feed under a stock line with an available amount takes at most its plan
    amount per batch (the plan's share of the stock);
  - least cost.
What is compared, for every product: the status (a batch / "no batch"), every
batch of --batch-csv (all alike, each weight a whole number of its step or
micro step, 0 or at least its least weighing, at most N big-scale feeds, every
limit met as above) and its cost against the milp optimum (relative 1e-6, floor
0.002 TL; the report's batch cost printed with 3 decimals); a "no batch"
against the milp's infeasibility. The report's steps and scales are checked
against the rules above. Weights: a whole number of a step within 1e-6 of a
step; limits within 1e-6 relative and 1e-7 of the batch's total.

The exact-batch engine has had faults (crashes on some inputs, a false "no
batch", least weighings not kept): this oracle stays strict; failures name the
kind of fault.
"""

import collections
import math
import pathlib
import random
import re

import numpy as np
from scipy.optimize import Bounds, LinearConstraint, milp

import engine_plans as ep
import planfiles as pf
import zevaproblem as zp

NAME = "batches"
CI_SEEDS = 100
LONG_SEEDS = 2000

STATS = collections.Counter()
MILP_SECONDS = 30.0
# How far from a fixed nutrient or ratio value a weighed batch may lie: half the
# last of the 4 decimals the batch sheet prints of it.
FIXED_SLACK = 5e-5
# How far past any other limit a batch may lie and still meet it: what a
# solver's tolerance leaves, relative to the limit (at least 1). The reference
# optimum is the strict one (no margin); a program's batch may be cheaper than
# it only by using this margin.
LIMIT_SLACK = 1e-6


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
    if rng.random() < 0.2:
        # a narrow window between the lower and upper limit of one nutrient
        # (not none: equal limits make a batch of whole steps hang on the
        # solvers' tolerances)
        p = rng.choice(problems)
        for n in p.nutrients[1:]:
            if n.lower is not None and n.upper is not None:
                n.upper = zp.math_ceil(n.lower * (1 + rng.uniform(1e-4, 2e-3)) + 1e-4, 4)
                break
    for p in problems:
        # small shares: a premix or salt at a fixed or least share, which the
        # big scale may not reach
        if rng.random() < 0.6:
            for f in rng.sample(p.feeds, min(len(p.feeds) - 1, rng.randint(1, 2))):
                share = round(rng.uniform(0.0005, 0.04), 5)
                if rng.random() < 0.5:
                    f.fix, f.lower, f.upper = share, None, None
                else:
                    f.fix, f.lower, f.upper = None, share, None
    lines = []
    for k in range(count):
        mixer = rng.choice([300.0, 500.0, 1000.0, 2000.0, 3000.0])
        q = mixer * rng.choice([1, 2, 3, 2.5, 4.2])
        lines.append((k, round(q, 1), mixer))
    stock = []
    for n in keep:
        if rng.random() < 0.75:
            step = rng.choice([0.001, 0.01, 0.05, 0.1, 0.5, 1, 2, 5, 10, 25])
            least_w = None
            if rng.random() < 0.5:
                least_w = rng.choice([0.5, 1, 2, 5, 10, 20, 50])
            stock.append({"name": n, "typed": n, "avail": None, "least": None, "step": step,
                          "weigh": least_w})
    micro = rng.choice([None, None, 0.001, 0.01, 0.005])
    bins = rng.choice([None, None, None, 3, 4, 5, 6])
    return rng, problems, lines, stock, micro, bins


def with_available(rng, stock, free_use, per_batch):
    """Available amounts on some stock lines: the batches' share of the stock;
    least weighings near what a batch takes of a feed (PER_BATCH {fold(name):
    the smallest nonzero kg of it in one batch of any product})."""
    for s in stock:
        a = per_batch.get(pf.fold(s["name"]))
        if a and s.get("weigh") is not None and rng.random() < 0.6:
            s["weigh"] = round(a * rng.uniform(0.7, 2.5), rng.choice([0, 1, 2])) or s["weigh"]
        u = free_use.get(pf.fold(s["name"]), 0.0)
        if u > 0 and rng.random() < 0.35:
            s["avail"] = round(u * rng.uniform(0.85, 1.3), rng.choice([0, 2]))


def write_case(rng, workdir, tools, problems, lines, stock):
    zvfs = zp.make_zvf(tools, problems, workdir)
    data = zvfs[0].parent
    rows = [[problems[k].name + ".ZVF", q, m] for k, q, m in lines]
    pf.write_list(data / "PLAN.csv", ["Problem dosyası", "Miktar (Kg)", "Karıştırıcı (Kg)"], rows, rng)
    srows = []
    for s in stock:
        srows.append([s["typed"], "" if s["avail"] is None else s["avail"], "", s["step"],
                      "" if s["weigh"] is None else s["weigh"]])
    pf.write_list(data / "STOK.csv", ["Ham madde", "Mevcut (Kg)", "En az (Kg)", "Tartım adımı (Kg)",
                                      "En az tartım (Kg)"], srows, rng)
    return data


# -- the batch's programme ------------------------------------------------------------------


class Batch:
    """The manual's batch of one product: built from its problem's model, its
    plan amounts PLAN {feed: kg over the whole product}, its amount and mixer,
    the stock lines, the micro step and the bins."""

    def __init__(self, problem, amount, mixer, plan, stock, micro, bins):
        self.model = zp.lp_model(problem)
        self.n = math.ceil(amount / mixer - 1e-9)
        self.size = amount / self.n
        lines = {pf.fold(s["name"]): s for s in stock}
        self.feeds = list(self.model.feeds)
        self.price = list(self.model.cost)
        self.share = [plan.get(f, 0.0) / self.n for f in self.feeds]
        self.step, self.weigh, self.scale, self.cap = [], [], [], []
        for f, a in zip(self.feeds, self.share):
            line = lines.get(pf.fold(f))
            step = line["step"] if line and line.get("step") is not None else (1.0 if a > 0.05 * self.size else 0.01)
            weigh = line.get("weigh") if line else None
            scale = "Büyük"
            eps = 1e-9 * max(1.0, a)  # a plan amount of exactly one step is within reach
            if 1e-9 < a < 0.05 * self.size and (a < step - eps or (weigh is not None and a < weigh - eps)):
                scale = "Mikro" if micro is not None else "Elle"
            if scale == "Mikro":
                step, weigh = micro, None
            elif scale == "Elle":
                step, weigh = None, None
            self.step.append(step)
            self.weigh.append(weigh)
            self.scale.append(scale)
            self.cap.append(a if line and line.get("avail") is not None else None)
        steps = [s for s in self.step if s is not None]
        self.tolerance = max(steps) / 2 if steps else 0.0
        self.bins = bins

    def rows(self, slack=LIMIT_SLACK):
        """(coefs over the weights, sense, value per unit of W, name): every limit
        of the problem on the batch as weighed, each loosened by the margin it
        is held to (LIMIT_SLACK relative, a fixed nutrient or ratio FIXED_SLACK);
        a row is met when sum(coefs * w) (sense) value * W. The fixed shares
        apart (fixed())."""
        out = []
        for r in self.model.rows:
            if r.kind == "feed" and r.bound == "Sabit":
                continue
            if r.kind == "nutrient" and r.bound == "Sabit" and all(abs(c - 1.0) < 1e-12 for c in r.coef) \
                    and abs(r.rhs - 1.0) < 1e-12:
                continue  # the weight row: the weights add up to W by definition
            name = f"{r.name} {r.bound}"
            bounds = []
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

    def solve(self, slack=0.0):
        """The least-cost batch with scipy's milp, its limits loosened by SLACK
        (relative): (status, weights, cost).
        Columns: the weights w (kg), the step counts k, the on/off y."""
        nf = len(self.feeds)
        # columns: w_0..w_nf-1, k_0..k_nf-1, y_0..y_nf-1
        nv = 3 * nf
        c = np.zeros(nv)
        c[:nf] = self.price
        lo = np.zeros(nv)
        hi = np.full(nv, np.inf)
        integ = np.zeros(nv)
        big = self.size * 2 + 50
        A, bl, bu = [], [], []

        def row(coefs, l, u):
            v = np.zeros(nv)
            for j, a in coefs.items():
                v[j] += a
            A.append(v)
            bl.append(l)
            bu.append(u)

        for j in range(nf):
            integ[nf + j] = 1
            integ[2 * nf + j] = 1
            hi[2 * nf + j] = 1
            if self.step[j] is not None:
                row({j: 1.0, nf + j: -self.step[j]}, 0.0, 0.0)  # w = k * step
                hi[nf + j] = math.floor(big / self.step[j]) + 1
            else:
                hi[nf + j] = 0
            row({j: 1.0, 2 * nf + j: -big}, -np.inf, 0.0)      # w > 0 only when y = 1
            if self.weigh[j] is not None:
                row({j: 1.0, 2 * nf + j: -self.weigh[j]}, 0.0, np.inf)  # w >= least weighing when on
            if self.cap[j] is not None:
                hi[j] = self.cap[j]
        total = {j: 1.0 for j in range(nf)}
        row(total, self.size - self.tolerance, self.size + self.tolerance)
        for coefs, sense, per_w, _ in self.rows(slack):
            v = {j: a for j, a in enumerate(coefs) if a}
            for j in range(nf):
                v[j] = v.get(j, 0.0) - per_w
            if sense == ">=":
                row(v, 0.0, np.inf)
            else:
                row(v, -np.inf, 0.0)
        for j, share in self.fixed():
            half = (self.step[j] or 0.0) / 2
            v = {i: -share for i in range(nf)}
            v[j] = v.get(j, 0.0) + 1.0
            row(v, -half, half)
        if self.bins is not None:
            row({2 * nf + j: 1.0 for j in range(nf) if self.scale[j] == "Büyük"}, 0, self.bins)
        args = dict(constraints=LinearConstraint(np.array(A), bl, bu), integrality=integ, bounds=Bounds(lo, hi))
        res = milp(c, options={"time_limit": MILP_SECONDS, "mip_rel_gap": 1e-9}, **args)
        if res.status != 0:
            # HiGHS's presolve has called batches with whole steps of 0.01 kg
            # infeasible that are not: an infeasible batch is one the solve
            # without presolve finds infeasible too
            res = milp(c, options={"time_limit": MILP_SECONDS, "mip_rel_gap": 1e-9, "presolve": False}, **args)
        if res.status == 0:
            # whole steps as the solver's integrality tolerance leaves them,
            # rounded: the batch must still meet every rule
            w = [float(res.x[j]) if self.step[j] is None else round(res.x[nf + j]) * self.step[j]
                 for j in range(nf)]
            if self.breaks(w):
                return "unsure", None, None
            return "optimum", w, float(sum(c * x for c, x in zip(self.price, w)))
        if res.status == 2:
            return "infeasible", None, None
        return f"milp status {res.status} ({res.message})", None, None

    def breaks(self, w):
        """The rules the batch W (weights by feed) breaks, as texts."""
        out = []
        nf = len(self.feeds)
        total = sum(w)
        for j in range(nf):
            if w[j] < -1e-9:
                out.append(f"{self.feeds[j]} weighs {w[j]} kg")
            if w[j] <= 1e-12:
                continue
            step = self.step[j]
            if step is not None:
                k = w[j] / step
                if abs(k - round(k)) > 1e-6:
                    out.append(f"{self.feeds[j]} {w[j]:g} kg is no whole number of its step {step:g} ({self.scale[j]})")
            if self.weigh[j] is not None and w[j] < self.weigh[j] - 1e-9:
                out.append(f"{self.feeds[j]} {w[j]:g} kg is under its least weighing {self.weigh[j]:g}")
            if self.cap[j] is not None and w[j] > self.cap[j] + 1e-6 + 1e-9 * self.cap[j]:
                out.append(f"{self.feeds[j]} {w[j]:g} kg is over the plan's share of its stock {self.cap[j]:.6f}")
        if abs(total - self.size) > self.tolerance + 1e-6 * self.size:
            out.append(f"the weights add up to {total:.6f}, the batch is {self.size:.6f} "
                       f"(half the coarsest step {self.tolerance:g})")
        for coefs, sense, per_w, name in self.rows():
            v = sum(a * x for a, x in zip(coefs, w))
            rhs = per_w * total
            noise = 1e-10 * max(abs(rhs), sum(abs(a * x) for a, x in zip(coefs, w)), 1.0)
            if (sense == ">=" and v < rhs - noise) or (sense == "<=" and v > rhs + noise):
                out.append(f"limit {name}: {v / total if total else v:.9f} per unit, {sense} {per_w:.9f}")
        for j, share in self.fixed():
            half = (self.step[j] or 0.0) / 2
            if abs(w[j] - share * total) > half + 1e-6 * max(1.0, w[j]):
                out.append(f"fixed share of {self.feeds[j]}: {w[j]:g} kg, {share} of {total:.4f} within {half:g}")
        if self.bins is not None:
            on = sum(1 for j in range(nf) if w[j] > 1e-12 and self.scale[j] == "Büyük")
            if on > self.bins:
                out.append(f"{on} feeds from the big scale, at most {self.bins} bins")
        return out


# -- the report ---------------------------------------------------------------------------


def report_sections(text):
    """{product: section text} of the batch sheets."""
    out = {}
    parts = re.split(r"§ ÜRÜN: ", text)
    for part in parts[1:]:
        name = part.split("\n", 1)[0].strip()
        out.setdefault(name, part)
    return out


def sheet_lines(section):
    """{feed: (step, weighed, scale)} of a batch sheet's feed table."""
    out = {}
    for ln in section.split("\n"):
        m = re.match(r"^ {10}(.{20}) +(-?[\d.]+) +([\d.]+) +([\d.]+) (Büyük|Mikro|Elle)", ln)
        if m:
            out[m.group(1).strip()] = (float(m.group(3)), float(m.group(4)), m.group(5))
    return out


# -- the check ---------------------------------------------------------------------------


def check(seed, tools, workdir):
    workdir = pathlib.Path(workdir)
    rng, problems, lines, stock, micro, bins = draw_case(seed)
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
        with_available(rng, stock, use, per_batch)
    data = write_case(rng, workdir, tools, problems, lines, stock)
    out = workdir / "out"
    out.mkdir()
    args = ["--plan", data / "PLAN.csv", "--stock", data / "STOK.csv", "--plan-csv", out / "plan.csv",
            "--exact-batches", "--batch-csv", out / "harman.csv"]
    if micro is not None:
        args += ["--micro-step", micro]
    if bins is not None:
        args += ["--bins", bins]
    proc = zp.run_solve(tools, args, workdir, timeout=150)
    replay = zp.replay_command(tools, args)
    plan = pf.Plan(prods, amounts, stock)
    sol = plan.lp.solve()
    if sol.status not in (0, 2):
        return [f"the reference plan ended with status {sol.status}"]
    want = 0 if sol.status == 0 else 4
    if proc.returncode != want:
        kind = "crash" if proc.returncode < 0 or proc.returncode > 4 else "exit status"
        return [f"[{kind}] exit status {proc.returncode}, the plan {'has an optimum' if want == 0 else 'has none'}"
                f" ({ep.describe(proc)})", f"replay: {replay}"]
    STATS["plan optimum" if want == 0 else "plan without optimum"] += 1
    if want != 0:
        return []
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

    text = ep.report_text(data / "PLAN_HARMAN.TXT") if (data / "PLAN_HARMAN.TXT").exists() else ""
    sections = report_sections(text)
    weights = collections.defaultdict(lambda: collections.defaultdict(dict))
    for row in pf.read_csv(out / "harman.csv"):
        weights[row["Ürün"]][int(row["Harman"])][row["Yem Maddesi"]] = float(row["Ağırlık"])
    err = proc.stderr.decode("utf-8", "replace")
    for (k, q, mixer), p in zip(lines, prods):
        batch = Batch(p, q, mixer, planned[p.name], stock, micro, bins)
        status, ref_w, ref_cost = batch.solve()
        STATS[f"reference batch: {status}"] += 1
        sec = sections.get(p.name, "")
        said = [ln for ln in err.splitlines() if ln.startswith(p.name + ":")]
        no_batch = "TAM HARMAN YOK" in sec or "Tam harman yok" in sec
        timed_out = "süre doldu" in sec
        got = weights.get(p.name, {})
        if not sec:
            fail("report", f"{p.name}: no batch sheet in PLAN_HARMAN.TXT")
            continue
        check_sheet(batch, sec, p.name, fail)
        for j, f in enumerate(batch.feeds):
            STATS[f"feeds on the {batch.scale[j]} scale"] += 1
            if batch.weigh[j] is not None:
                STATS["feeds with a least weighing"] += 1
        if bins is not None:
            STATS["batches with bins"] += 1
        if status == "infeasible":
            # none meets the limits exactly; one may within the margin
            loose, _, _ = batch.solve(LIMIT_SLACK)
            if loose == "infeasible" and not no_batch:
                w = [got.get(1, {}).get(f, 0.0) for f in batch.feeds]
                fail("batch where none exists", f"{p.name}: the milp finds no batch, the program weighs one "
                     f"(breaking: {'; '.join(batch.breaks(w)[:3]) or 'nothing the oracle sees'})")
                continue
            if no_batch:
                continue
            STATS["a batch within the margin only"] += 1
        elif status != "optimum":
            STATS["reference gave up"] += 1
            continue
        elif no_batch:
            fail("false no batch", f"{p.name}: the program finds no batch; the milp's costs {ref_cost:.3f}: " +
                 ", ".join(f"{f} {w:g}" for f, w in zip(batch.feeds, ref_w) if w > 1e-9))
            continue
        if len(got) != batch.n:
            fail("batches", f"{p.name}: {len(got)} batches in --batch-csv, the product makes {batch.n}")
        if not got:
            continue
        first = got[min(got)]
        for b, ws in got.items():
            if ws != first:
                fail("batches", f"{p.name}: batch {b} differs from batch {min(got)}")
                break
        unknown = [f for f in first if f not in batch.feeds]
        if unknown:
            fail("batches", f"{p.name}: --batch-csv weighs feeds the problem has not: {unknown}")
        zeros = [f for f, w in first.items() if w == 0]
        if zeros:
            fail("zero line", f"{p.name}: lines of 0 kg: {zeros}")
        w = [first.get(f, 0.0) for f in batch.feeds]
        STATS["batches compared"] += 1
        if ref_w is not None:
            for j in range(len(batch.feeds)):
                if batch.weigh[j] is not None and ref_w[j] > 1e-9 and ref_w[j] < batch.weigh[j] + batch.step[j] * 1.5:
                    STATS["least weighing binding in the reference"] += 1
            if bins is not None and sum(1 for j, x in enumerate(ref_w) if x > 1e-9 and batch.scale[j] == "Büyük") == bins:
                STATS["bins binding in the reference"] += 1
        broken = batch.breaks(w)
        if broken:
            kind = "least weighing" if any("least weighing" in b for b in broken) else "limits"
            fail(kind, f"{p.name}: the batch breaks " + "; ".join(broken[:5]))
        got_cost = sum(c * x for c, x in zip(batch.price, w))
        if ref_cost is not None and not pf.close(got_cost, ref_cost, 0.002):
            if got_cost < ref_cost:
                # cheaper than the strict optimum: only by the margin (else
                # said above as a broken rule)
                STATS["cheaper by the margin"] += 1
            elif timed_out:
                STATS["program stopped by the time"] += 1
            else:
                fail("cost", f"{p.name}: the batch costs {got_cost:.6f}, the milp's optimum {ref_cost:.6f} (" +
                     ", ".join(f"{f} {x:g}" for f, x in zip(batch.feeds, ref_w) if x > 1e-9) + ")")
        printed = ep.number_after(sec, "Harman Maliyeti:")
        if printed is None or not pf.close(printed, got_cost, 0.002):
            fail("report", f"{p.name}: the sheet's batch cost {printed}, its weights cost {got_cost:.6f}")
        if not said:
            fail("report", f"{p.name}: standard error does not say how its batch was found")
    if fails:
        fails.append(f"replay: {replay}")
    return fails


def check_sheet(batch, sec, name, fail):
    """The steps and scales the sheet prints against the rules of the manual."""
    rows = sheet_lines(sec)
    for f, (step, _, scale) in rows.items():
        if f not in batch.feeds:
            continue
        j = batch.feeds.index(f)
        if scale != batch.scale[j]:
            fail("scale", f"{name}: {f} on the {scale} scale, the rules give {batch.scale[j]} "
                 f"(plan {batch.share[j]:.4f} kg of a {batch.size:.3f} kg batch)")
        elif batch.step[j] is not None and abs(step - batch.step[j]) > 5e-5:
            fail("step", f"{name}: {f} weighed in steps of {step}, the rules give {batch.step[j]}")
