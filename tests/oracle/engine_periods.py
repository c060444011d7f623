"""Oracle of the plan over periods (zeva-solve --plan with a week column,
--store, --period-prices; README "Plans over weeks", coklu-karisim.html
"Haftalara yayılan plan").

A seed draws 2-5 compound feeds from one pool of raw materials, made in 2-4
weeks (not every product every week, now and then a week with nothing made),
a store list (opening stock, capacity or none, holding cost or none), period
prices for some raw materials (the others keep their problems' price, the same
in every problem), and a stock list whose available amount caps each week's
purchase and whose least amount is each week's least use.

The reference is the manual's programme, solved with HiGHS: variables are each
product's kilograms of each feed in its week, each raw material's purchase in
every week and, for a raw material with a store line, its stock at every
week's end:
  stock(t) = stock(t-1) + bought(t) - used(t), stock(0) = the opening stock,
  0 <= stock(t) <= capacity; a raw material without a store line is bought in
  the week it is used (bought(t) = used(t));
  stock(t) >= the safety stock in every week, and in the plan's last week T
  stock(T) >= the closing stock (stock(T) = it for an exact one), where the
  store line gives them (its fifth to seventh cells: closing, safety, "tam" or
  "en az");
  bought(t) <= available, used(t) >= least, in every week;
  every product meets every limit of its problem in its week (as in a plan of
  one week);
  cost = sum of bought(t) * price(t) + holding cost * stock(t).
What is compared: the status (exit 0 / 4); the total cost of the plan report
(3 decimals); the program's own solution (--plan-csv amounts with
--purchases-csv purchases and stocks) meets every row and costs the optimum;
where the optimum is unique, every purchase, use and stock; the price of each
--purchases-csv line; the capacity's shadow price (positive: one more kg of
capacity makes the plan that much cheaper) where the cost has a derivative
there; the report's table of binding capacity, available and least rows
(shadow price and range, 4 decimals) where the optimum and the price are
unique; the report's table of each week's price and its source (the list
or the problems' price); the report's table of closing and safety stocks (the closing stock's
shadow price where it is unique, each binding safety row's, the stock asked);
each week planned alone in turn from what the earlier weeks left.
Tolerance: relative 1e-6 with absolute floors of 0.002 TL for the report's
costs, 1e-4 kg for the CSV's kilograms, 1e-6 TL/kg for the CSV's shadow prices,
and half the last printed decimal (5e-5) plus 1e-6 relative for the report's
4-decimal columns.
"""

import collections
import math
import pathlib
import random
import re

import engine_plans as ep
import planfiles as pf
import zevaproblem as zp

NAME = "periods"
CI_SEEDS = 90
LONG_SEEDS = 1800

STATS = collections.Counter()


# -- the programme ----------------------------------------------------------------


class PeriodPlan:
    """LINES: (problem, amount, week). STORE {fold(name): (opening, capacity or
    None, holding, closing or None, exact, safety or None)}; PRICES
    {(fold(name), week): price}; STOCK [{'name', 'avail', 'least'}]. WEEKS: the
    weeks planned (1..T); OPENING overrides the store's opening stocks (a week
    planned alone from what the earlier left); LAST: the plan's last week, the
    week of its closing stocks (default: the last of WEEKS)."""

    def __init__(self, lines, weeks, store, prices, stock, opening=None, universe=None, last=None):
        self.lines = lines
        last = max(weeks) if last is None else last
        self.weeks = list(weeks)
        self.models = [zp.lp_model(p) for p, _, _ in lines]
        cols = 0
        self.starts = []
        for m in self.models:
            self.starts.append(cols)
            cols += len(m.feeds)
        # raw materials: every priced feed of every product, in first-seen order
        self.materials = []
        self.display = {}
        self.base_price = {}
        for p, _, _ in (universe or lines):
            m = zp.lp_model(p)
            for name, cost in zip(m.feeds, m.cost):
                key = pf.fold(name)
                if key not in self.display:
                    self.materials.append(key)
                    self.display[key] = name
                    self.base_price[key] = cost
        self.buy = {}
        self.hold = {}
        for key in self.materials:
            for t in self.weeks:
                self.buy[key, t] = cols
                cols += 1
                if key in store:
                    self.hold[key, t] = cols
                    cols += 1
        self.lp = pf.LP(cols)
        self.price = {}
        for key in self.materials:
            for t in self.weeks:
                pr = prices.get((key, t), self.base_price[key])
                self.price[key, t] = pr
                self.lp.c[self.buy[key, t]] = pr
                if key in store:
                    self.lp.c[self.hold[key, t]] = store[key][2] or 0.0
        for (p, q, t), m, s in zip(lines, self.models, self.starts):
            for coefs, sense, rhs, tag in pf.product_rows(m, q, s):
                self.lp.add(coefs, sense, rhs, tag + (t,))
        # use of each material in each week
        self.use_cols = collections.defaultdict(list)
        for (p, q, t), m, s in zip(lines, self.models, self.starts):
            for k, name in enumerate(m.feeds):
                self.use_cols[pf.fold(name), t].append(s + k)
        self.balance = {}
        self.cap_row = {}
        self.safety_row = {}
        self.closing_row = {}
        for key in self.materials:
            for i, t in enumerate(self.weeks):
                coefs = {self.buy[key, t]: 1.0}
                for j in self.use_cols.get((key, t), []):
                    coefs[j] = coefs.get(j, 0.0) - 1.0
                if key in store:
                    op, cap, _, closing, exact, safety = store[key]
                    if opening is not None:
                        op = opening.get(key, 0.0)
                    coefs[self.hold[key, t]] = -1.0
                    rhs = 0.0
                    if i == 0:
                        rhs = -(op or 0.0)
                    else:
                        coefs[self.hold[key, self.weeks[i - 1]]] = 1.0
                    # stock(t) = stock(t-1) + bought - used
                    self.balance[key, t] = self.lp.add(coefs, "=", rhs, ("balance", key, t))
                    if cap is not None:
                        self.cap_row[key, t] = self.lp.add({self.hold[key, t]: 1.0}, "<=", cap,
                                                           ("capacity", key, t))
                    if safety is not None:
                        self.safety_row[key, t] = self.lp.add({self.hold[key, t]: 1.0}, ">=", safety,
                                                              ("safety", key, t))
                    if closing is not None and t == last:
                        self.closing_row[key] = self.lp.add({self.hold[key, t]: 1.0}, "=" if exact else ">=",
                                                            closing, ("closing", key, t))
                else:
                    self.balance[key, t] = self.lp.add(coefs, "=", 0.0, ("balance", key, t))
        self.avail_row = {}
        self.least_row = {}
        for line in stock:
            key = pf.fold(line["name"])
            for t in self.weeks:
                if line.get("avail") is not None and key in self.display:
                    self.avail_row[key, t] = self.lp.add({self.buy[key, t]: 1.0}, "<=", line["avail"],
                                                         ("available", key, t))
                if line.get("least") is not None:
                    coefs = {j: 1.0 for j in self.use_cols.get((key, t), [])}
                    self.least_row[key, t] = self.lp.add(coefs, ">=", line["least"], ("least", key, t))

    def label(self, j):
        for (key, t), c in self.buy.items():
            if c == j:
                return f"bought {self.display[key]} week {t}"
        for (key, t), c in self.hold.items():
            if c == j:
                return f"stock {self.display[key]} week {t}"
        for (p, q, t), m, s in zip(self.lines, self.models, self.starts):
            if s <= j < s + len(m.feeds):
                return f"{p.name} week {t} {m.feeds[j - s]}"
        return str(j)

    def used(self, x, key, t):
        return float(sum(x[j] for j in self.use_cols.get((key, t), [])))

    def stock_at(self, x, key, t):
        if (key, t) in self.hold:
            return float(x[self.hold[key, t]])
        return 0.0


# -- the generated case --------------------------------------------------------------


def draw_case(seed):
    rng = random.Random(seed)
    pool = ep.draw_pool(rng)
    count = rng.randint(2, 5)
    names = rng.sample(ep.PRODUCT_NAMES, count)
    problems = [ep.draw_product(rng, nm, pool, same_prices=True) for nm in names]
    weeks = rng.randint(2, 4)
    lines = []
    skip = rng.randint(2, weeks) if weeks >= 3 and rng.random() < 0.15 else None
    for t in range(1, weeks + 1):
        if t == skip:
            continue
        for k in range(count):
            if rng.random() < 0.75 or t == 1 and k == 0:
                lines.append((k, float(rng.choice([1000, 2500, 5000, 8000, 10000, 12345.5])), t))
    rng.shuffle(lines)
    weeks = max(t for _, _, t in lines)  # the plan runs to its last week with a product
    # period prices for some raw materials, every week of the plan
    prices = {}
    feeds_used = sorted({f.name for p in problems for f in p.feeds}, key=pool[0].index)
    for name in feeds_used:
        if rng.random() < 0.4:
            base = pool[3][name]
            drift = rng.uniform(-0.08, 0.1)
            for t in range(1, weeks + 1):
                prices[name, t] = round(base * (1 + drift * (t - 1) + rng.uniform(-0.05, 0.05)), 3)
            if rng.random() < 0.3:
                # the problems' price of a raw material with period prices does not count
                for p in problems:
                    for f in p.feeds:
                        if f.name == name:
                            f.price = round(f.price * rng.uniform(0.5, 1.5), 3)
    return rng, pool, problems, lines, weeks, prices, feeds_used


def weekly_free_use(problems, lines, weeks):
    """Each raw material's use, week by week, with no store and no stock: the
    scale of the store and stock lines drawn."""
    plan = PeriodPlan([(problems[k], q, t) for k, q, t in lines], range(1, weeks + 1), {}, {}, [])
    s = plan.lp.solve()
    use = collections.defaultdict(dict)
    if s.status != 0:
        return use
    for key in plan.materials:
        for t in plan.weeks:
            use[key][t] = plan.used(s.x, key, t)
    return use


def draw_lists(rng, problems, lines, weeks, feeds_used, seed=0):
    use = weekly_free_use(problems, lines, weeks)
    store = []
    stock = []
    for name in feeds_used:
        key = pf.fold(name)
        weekly = [use.get(key, {}).get(t, 0.0) for t in range(1, weeks + 1)]
        peak = max(weekly) if weekly else 0.0
        if rng.random() < 0.45:
            cap = None if rng.random() < 0.2 else round(peak * rng.uniform(0.3, 2.5), rng.choice([0, 1]))
            opening = round(peak * rng.uniform(0.0, 1.2), rng.choice([0, 2]))
            if cap is not None:
                opening = min(opening, cap)
            hold = None if rng.random() < 0.15 else round(rng.uniform(0.0, 0.2), rng.choice([2, 3]))
            store.append({"name": name, "opening": opening, "cap": cap, "hold": hold,
                          "closing": None, "exact": False, "safety": None})
        if rng.random() < 0.3 and peak > 0:
            avail = round(peak * rng.uniform(0.6, 1.4), rng.choice([0, 1]))
            least = None
            if rng.random() < 0.4:
                low = min(weekly)
                least = round(low * rng.uniform(0.6, 1.3), 1) if low > 0 else None
                if least is not None and least > avail:
                    least = None
            stock.append({"name": name, "typed": name if rng.random() < 0.7 else pf.tr_lower(name),
                          "avail": avail, "least": least, "step": None})
    draw_targets(store, use, weeks, random.Random(f"targets {seed}"))
    return store, stock


def draw_targets(store, use, weeks, rng):
    """Closing and safety stocks for some store lines, now and then: at least
    or exactly, within the capacity (an exact closing not below the safety)."""
    if rng.random() < 0.5:
        return
    for s in store:
        key = pf.fold(s["name"])
        peak = max([use.get(key, {}).get(t, 0.0) for t in range(1, weeks + 1)] + [100.0])
        room = s["cap"] if s["cap"] is not None else peak * 2.5
        if rng.random() < 0.5:
            s["safety"] = min(room, round(peak * rng.uniform(0.0, 0.6), rng.choice([0, 1])))
        if rng.random() < 0.6:
            s["closing"] = min(room, round(peak * rng.uniform(0.0, 1.2), rng.choice([0, 2])))
            s["exact"] = rng.random() < 0.35
            if s["exact"] and s["safety"] is not None and s["closing"] < s["safety"]:
                s["closing"] = s["safety"]


def store_targets(store):
    return any(s["closing"] is not None or s["safety"] is not None for s in store)


def write_case(rng, workdir, tools, problems, lines, store, prices, stock):
    zvfs = zp.make_zvf(tools, problems, workdir)
    data = zvfs[0].parent
    rows = [[problems[k].name + ".ZVF", q, rng.choice(["", 2000.0]), t] for k, q, t in lines]
    pf.write_list(data / "PLAN.csv", ["Problem dosyası", "Miktar (Kg)", "Karıştırıcı (Kg)", "Hafta"], rows, rng)
    header = ["Ham madde", "Açılış stoğu (Kg)", "Kapasite (Kg)", "Elde tutma (TL/Kg hafta)"]
    rows = [[s["name"], s["opening"], "" if s["cap"] is None else s["cap"],
             "" if s["hold"] is None else s["hold"]] for s in store]
    if store_targets(store):
        # the closing and safety stocks' cells only in a store that has them
        header += ["Kapanış stoğu (Kg)", "Emniyet stoğu (Kg)", "Kapanış türü"]
        for row, s in zip(rows, store):
            row += ["" if s["closing"] is None else s["closing"], "" if s["safety"] is None else s["safety"],
                    ("tam" if s["exact"] else random.Random(s["name"]).choice(["", "en az", "En az"]))
                    if s["closing"] is not None else ""]
    pf.write_list(data / "DEPO.csv", header, rows, rng)
    pf.write_list(data / "FIYATLAR.csv", ["Ham madde", "Hafta", "Fiyat (TL/Kg)"],
                  [[n, t, p] for (n, t), p in sorted(prices.items())], rng)
    pf.write_list(data / "STOK.csv", ["Ham madde", "Mevcut (Kg)", "En az (Kg)"],
                  [[s["typed"], s["avail"], "" if s["least"] is None else s["least"]] for s in stock], rng)
    return data


# -- the check -------------------------------------------------------------------------


def check(seed, tools, workdir):
    workdir = pathlib.Path(workdir)
    rng, pool, problems, lines, weeks, prices, feeds_used = draw_case(seed)
    store, stock = draw_lists(rng, problems, lines, weeks, feeds_used, seed)
    data = write_case(rng, workdir, tools, problems, lines, store, prices, stock)
    out = workdir / "out"
    out.mkdir()
    args = ["--plan", data / "PLAN.csv", "--stock", data / "STOK.csv", "--store", data / "DEPO.csv",
            "--period-prices", data / "FIYATLAR.csv", "--plan-csv", out / "plan.csv",
            "--purchases-csv", out / "alim.csv"]
    if not stock:
        args[2:4] = []
    proc = zp.run_solve(tools, args, workdir)
    replay = zp.replay_command(tools, args)

    st = {pf.fold(s["name"]): (s["opening"], s["cap"], s["hold"], s["closing"], s["exact"], s["safety"])
          for s in store}
    if store_targets(store):
        STATS["store with closing or safety stocks"] += 1
    pr = {(pf.fold(n), t): p for (n, t), p in prices.items()}
    plines = [(problems[k], q, t) for k, q, t in lines]
    plan = PeriodPlan(plines, range(1, weeks + 1), st, pr, stock)
    sol = plan.lp.solve()
    fails = []

    def fail(msg):
        fails.append(msg)

    if (faults := ep.exit_faults(proc, sol, replay)):
        return faults
    STATS["optimum" if sol.status == 0 else "no optimum"] += 1
    report = data / "PLAN çıktıları/PLAN_PLAN.TXT"
    text = ep.report_text(report) if report.exists() else ""
    if sol.status != 0:
        check_no_optimum(plines, weeks, st, pr, stock, store, text,
                         proc.stderr.decode("utf-8", "replace"), fail)
        return fails + ([f"replay: {replay}"] if fails else [])

    total = ep.number_after(text, "Toplam Maliyet =")
    if total is None or not pf.close(total, sol.cost, 0.002):
        fail(f"total cost {total} in the report, reference {sol.cost:.6f}")

    # the program's own solution, in the reference's variables
    x = [0.0] * plan.lp.n
    got = collections.defaultdict(float)
    for row in pf.read_csv(out / "plan.csv"):
        got[row["Ürün"], int(row["Dönem"]), pf.fold(row["Yem Maddesi"])] += float(row["Miktar"])
    placed = set()
    for (p, q, t), m, s in zip(plines, plan.models, plan.starts):
        for k, name in enumerate(m.feeds):
            key = (p.name, t, pf.fold(name))
            if key in got and key not in placed:
                x[s + k] = got[key]
                placed.add(key)
    if set(got) - placed:
        fail(f"--plan-csv names product/week/feed lines the plan lacks: {sorted(set(got) - placed)[:4]}")
    twice = len({(p.name, t) for p, _, t in plines}) != len(plines)
    rows = pf.read_csv(out / "alim.csv")
    seen = set()
    for row in rows:
        key, t = pf.fold(row["Ham Madde"]), int(row["Dönem"])
        if (key, t) not in plan.buy:
            fail(f"--purchases-csv has {row['Ham Madde']} in week {t}, which no product of the plan uses")
            continue
        seen.add((key, t))
        x[plan.buy[key, t]] = float(row["Alınan"])
        if (key, t) in plan.hold:
            x[plan.hold[key, t]] = float(row["Dönem Sonu Stok"])
        elif abs(float(row["Dönem Sonu Stok"])) > 1e-4:
            fail(f"{row['Ham Madde']} week {t}: stock {row['Dönem Sonu Stok']} at the week's end without a store line")
        price = float(row["Fiyat"])
        if not pf.close(price, plan.price[key, t], 1e-6):
            fail(f"{row['Ham Madde']} week {t}: price {price}, the lists give {plan.price[key, t]}")
        used = float(row["Kullanılan"])
        if not pf.close(used, plan.used(x, key, t), 1e-4):
            fail(f"{row['Ham Madde']} week {t}: used {used}, its own --plan-csv amounts use {plan.used(x, key, t):.6f}")
    missing = [k for k in plan.buy if k not in seen]
    if missing:
        fail(f"--purchases-csv lacks raw material/week lines: {missing[:4]}")
    is_unique = pf.check_own_solution(plan, sol, x, twice, "the program's purchases and stocks", seed, fail)

    diff = [j for j in range(plan.lp.n) if not pf.close(x[j], float(sol.x[j]), 1e-4)]
    STATS["solutions compared" if not diff else "solutions differ"] += 1
    if diff and not twice and is_unique():
        fail(f"the solution differs from the only optimum in {len(diff)} values, e.g. " + "; ".join(
            f"{plan.label(j)}: {x[j]:.6f} against {sol.x[j]:.6f}"
            for j in diff[:4]))

    # the capacity's shadow price
    for row in rows:
        key, t = pf.fold(row["Ham Madde"]), int(row["Dönem"])
        got_sp = pf.cell(row["Kapasite Gölge Fiyatı"])
        r = plan.cap_row.get((key, t))
        if r is None:
            if got_sp is not None:
                fail(f"{row['Ham Madde']} week {t}: capacity shadow price {got_sp} without a capacity")
            continue
        ref = -sol.duals[r]
        STATS["capacities"] += 1
        if pf.close(got_sp if got_sp is not None else 0.0, ref, 1e-6):
            continue
        sides = kink(plan, r)
        if sides is None:
            fail(f"{row['Ham Madde']} week {t}: capacity shadow price {got_sp}, reference {ref:.9f}")
        elif not pf.interval_holds(got_sp or 0.0, sides):
            fail(f"{row['Ham Madde']} week {t}: capacity shadow price {got_sp}, outside the slopes {sides}")

    check_binding_table(plan, sol, text, is_unique, fail)
    check_targets_table(plan, sol, store, weeks, text, fail)
    check_price_sources(plan, pr, text, fail)
    check_weeks_alone(plines, weeks, st, pr, stock, text, fail)
    if fails:
        fails.append(f"replay: {replay}")
    return fails


def kink(plan, r):
    """The shadow prices (manual's sign) row R can have: None where unique,
    else (lowest, highest)."""
    span = pf.shadow_interval(plan.lp, r)
    return None if pf.interval_unique(span) else span


KINDS = {"Kapasite": "cap_row", "Mevcut": "avail_row", "En Az": "least_row"}


def check_binding_table(plan, sol, text, is_unique, fail):
    """The report's table of binding capacity, available and least rows: every
    line's shadow price and range against the reference where both are unique,
    and no binding row with a unique non-zero price left out."""
    head = "BAĞLAYAN DEPO VE STOK SATIRLARI"
    i = text.find(head)
    listed = {}
    if i >= 0:
        body = text[i:].split("\n")
        for ln in body[4:]:
            if not ln.strip() or ln.strip().startswith("§"):
                break
            if ln.strip() == "Bağlayan satır yok.":
                continue
            cells = ln[7:].rstrip()
            name = ln[7:22].strip()
            rest = ln[22:].split()
            kind = None
            for label in KINDS:
                if label in ln[22:]:
                    kind = label
            if kind is None or len(rest) < 4:
                fail(f"binding table line not understood: {cells!r}")
                continue
            nums = ln[22:].replace(kind, " ").split()
            try:
                week = int(nums[0])
                vals = [None if v == "-Sınırsız-" else float(v) for v in nums[1:4]]
            except ValueError:
                fail(f"binding table line not understood: {cells!r}")
                continue
            listed[pf.fold(name), week, kind] = vals
    for kind, attr in KINDS.items():
        for (key, t), r in getattr(plan, attr).items():
            ref = -sol.duals[r]
            entry = listed.get((key[:15], t, kind))
            if entry is None:
                if abs(ref) > 1e-4 and kink(plan, r) is None:
                    fail(f"the report's binding rows leave out {plan.display[key]} week {t} {kind} "
                         f"(shadow price {ref:.6f})")
                continue
            STATS[f"binding rows listed: {kind}"] += 1
            sp, lo, hi = entry
            if not pf.close(sp, ref, 5e-5):
                sides = kink(plan, r)
                if sides is None:
                    fail(f"report: {plan.display[key]} week {t} {kind} shadow price {sp}, reference {ref:.6f}")
                elif not pf.interval_holds(sp, sides, 6e-5):
                    fail(f"report: {plan.display[key]} week {t} {kind} shadow price {sp}, outside {sides}")
                continue
            if abs(ref) <= 1e-9 or kink(plan, r) is not None:
                continue
            slope = sol.duals[r]
            rlo = pf.value_range(plan.lp, r, sol, slope, -1, 0.0 if kind != "En Az" else None)
            rhi = pf.value_range(plan.lp, r, sol, slope, +1, None)
            if rlo is None or rhi is None:
                continue
            STATS["binding ranges compared"] += 1
            for g, w, side in ((lo, rlo, "lowest"), (hi, rhi, "highest")):
                w = None if w is None or math.isinf(w) else w
                if (g is None) != (w is None) or (g is not None and not pf.close(g, w, 6e-5)):
                    if is_unique():
                        fail(f"report: {plan.display[key]} week {t} {kind}: {side} end of the range {g}, "
                             f"reference {w}")


def check_targets_table(plan, sol, store, weeks, text, fail):
    """The report's closing and safety stocks: its section only for a store
    that gives them; each closing stock's line with the amount asked and its
    shadow price (the manual's sign: the worth of one more unit) where that is
    unique; every safety row listed as binding holds the reference's price
    where unique, and one with a unique non-zero price is listed."""
    head = "§ KAPANIŞ VE EMNİYET STOKLARI:"
    i = text.find(head)
    if not store_targets(store):
        if i >= 0:
            fail("the report has a section of closing and safety stocks, but the store gives none")
        return
    if i < 0:
        fail("the store gives closing or safety stocks, but the report has no section of them")
        return
    lines = []
    for ln in text[i:].split("\n")[5:]:
        if not ln.strip():
            break
        lines.append(ln)
    listed = {}
    for ln in lines:
        name, week, kind = ln[7:22].strip(), ln[23:28].strip(), ln[29:40].strip()
        nums = ln[40:].split()
        try:
            amount = float(nums[0])
            price = None if nums[1] == "-" else float(nums[1])
        except (ValueError, IndexError):
            fail(f"closing and safety line not understood: {ln!r}")
            continue
        listed[pf.fold(name), week, kind] = (amount, price)
    for s in store:
        key = pf.fold(s["name"])
        if key not in plan.display:
            continue
        short = key[:15]
        if s["closing"] is not None:
            kind = "Tam Kapanış" if s["exact"] else "Kapanış"
            entry = listed.get((short, str(weeks), kind))
            if entry is None:
                fail(f"the report leaves out {s['name']}'s closing stock ({kind})")
                continue
            STATS["closing stocks listed"] += 1
            if not pf.close(entry[0], s["closing"], 5e-5):
                fail(f"report: {s['name']} closing stock {entry[0]}, the store line asks {s['closing']}")
            r = plan.closing_row[key]
            ref = -sol.duals[r]
            got = entry[1] if entry[1] is not None else 0.0
            if not pf.close(got, ref, 5e-5):
                sides = kink(plan, r)
                if sides is None:
                    fail(f"report: {s['name']} closing stock shadow price {entry[1]}, reference {ref:.6f}")
                elif not pf.interval_holds(got, sides, 6e-5):
                    fail(f"report: {s['name']} closing stock shadow price {entry[1]}, outside {sides}")
            else:
                STATS["closing shadow prices compared"] += 1
        if s["safety"] is not None:
            rows = {t: r for (k, t), r in plan.safety_row.items() if k == key}
            if not any(k[0] == short and k[2] == "Emniyet" for k in listed):
                fail(f"the report leaves out {s['name']}'s safety stock")
            for t, r in rows.items():
                ref = -sol.duals[r]
                entry = listed.get((short, str(t), "Emniyet"))
                if entry is None:
                    if abs(ref) > 1e-4 and kink(plan, r) is None:
                        fail(f"the report leaves out {s['name']} week {t} safety stock (shadow price {ref:.6f})")
                    continue
                if not pf.close(entry[1] or 0.0, ref, 5e-5):
                    sides = kink(plan, r)
                    if sides is None:
                        fail(f"report: {s['name']} week {t} safety shadow price {entry[1]}, reference {ref:.6f}")
                    elif not pf.interval_holds(entry[1] or 0.0, sides, 6e-5):
                        fail(f"report: {s['name']} week {t} safety shadow price {entry[1]}, outside {sides}")
                else:
                    STATS["safety shadow prices compared"] += 1


def check_price_sources(plan, prices, text, fail):
    """The report's table of each week's price and its source: a plan given
    period prices lists every raw material and week with the price the
    reference pays and where it comes from (the list's file name, or the
    problems' price); a plan without them has no such table."""
    i = text.find("§ DÖNEM FİYATLARI VE KAYNAKLARI")
    if not prices:
        if i >= 0:
            fail("the report has a table of period prices, but the plan has none")
        return
    if i < 0:
        fail("the plan has period prices, but the report has no table of them")
        return
    listed = {}
    for ln in text[i:].split("\n")[3:]:
        if not ln.strip():
            break
        try:
            listed[pf.fold(ln[7:22].strip()), int(ln[23:28])] = (float(ln[29:39]), ln[51:].strip())
        except ValueError:
            fail(f"period price line not understood: {ln!r}")
    for (key, t), price in plan.price.items():
        got = listed.get((key[:15], t))
        if got is None:
            fail(f"the report's table of period prices leaves out {plan.display[key]} week {t}")
            continue
        STATS["period prices and sources compared"] += 1
        want = "FIYATLAR.csv" if (key, t) in prices else "problemin fiyatı"
        if not pf.close(got[0], round(price, 3), 5e-4) or got[1] != want:
            fail(f"report: {plan.display[key]} week {t} priced {got[0]} from {got[1]!r}, "
                 f"the lists give {price} from {want!r}")


def weeks_alone(lines, weeks, store, prices, stock, ambiguity=False):
    """Each week planned alone, in turn, from what the earlier weeks left, with
    nothing bought ahead (README): (cost, first week without optimum or None,
    whether what a week leaves is not one amount: another optimum of the week
    leaves another stock; asked for with AMBIGUITY only)."""
    left = {k: v[0] for k, v in store.items()}
    total = 0.0
    loose = False
    for t in range(1, weeks + 1):
        mine = [(p, q, w) for p, q, w in lines if w == t]
        plan = PeriodPlan(mine, [t], store, prices, stock, opening=left, universe=lines, last=weeks)
        s = plan.lp.solve()
        if s.status != 0:
            return None, t, loose
        total += s.cost
        if ambiguity:
            face = ({j: plan.lp.c[j] for j in range(plan.lp.n) if plan.lp.c[j]}, "<=",
                    s.cost + 1e-9 * abs(s.cost) + 1e-7, None)
            for (k, w), j in plan.hold.items():
                c = [0.0] * plan.lp.n
                c[j] = 1.0
                lo = plan.lp.solve(c=c, extra_rows=[face])
                c[j] = -1.0
                hi = plan.lp.solve(c=c, extra_rows=[face])
                if lo.status == 0 and hi.status == 0 and -hi.cost - lo.cost > 1e-4:
                    loose = True
        for k in store:
            if k in plan.display:
                left[k] = plan.stock_at(s.x, k, t)
    return total, None, loose


def check_weeks_alone(lines, weeks, store, prices, stock, text, fail):
    cost, bad_week, _ = weeks_alone(lines, weeks, store, prices, stock)
    got = ep.number_after(text, "Her dönem kendi başına (öne alım yok) =")
    STATS["weeks alone" if bad_week is None else "weeks alone: a week without optimum"] += 1
    if bad_week is not None:
        if got is not None:
            fail(f"weeks alone cost {got} in the report, but week {bad_week} finds no optimum that way")
        return
    if got is None or not pf.close(got, cost, 0.002):
        if got is not None and weeks_alone(lines, weeks, store, prices, stock, ambiguity=True)[2]:
            # a week's optimum may leave different stocks to the next: the
            # cost of planning alone is not one number then
            STATS["weeks alone: not one cost"] += 1
            return
        fail(f"weeks planned alone cost {got} in the report, reference {cost:.6f}")


def check_no_optimum(lines, weeks, store, prices, stock, store_list, text, err, fail):
    """No optimum (the manual): the products with no optimum of their own, else
    the first week up to which the plan has none, and the stock and store lines
    whose removal gives the plan an optimum."""
    if "Optimum Çözüm Bulunamadı" not in text:
        fail("no optimum, but the plan report does not say so")
    alone = sorted({p.name for p, _, _ in lines if ep.pf.Plan([p], [1000.0], []).lp.solve().status != 0})
    if alone:
        STATS["no optimum: a product alone"] += 1
        for name in alone:
            if name not in text:
                fail(f"{name} has no optimum even alone, and the plan report does not name it")
        return
    STATS["no optimum: a week"] += 1
    first = None
    for t in range(1, weeks + 1):
        part = [(p, q, w) for p, q, w in lines if w <= t]
        if PeriodPlan(part, range(1, t + 1), store, prices, stock, universe=lines,
                      last=weeks).lp.solve().status != 0:
            first = t
            break
    said = re.search(r"Plan (\d+)\. dönemde çözümsüz kalıyor", text)
    if first is None or said is None or int(said.group(1)) != first:
        fail(f"the report says the plan has no optimum from week {said.group(1) if said else None}, "
             f"the reference from week {first}")
    want = []
    for k, line in enumerate(stock):
        rest = stock[:k] + stock[k + 1:]
        if PeriodPlan(lines, range(1, weeks + 1), store, prices, rest).lp.solve().status == 0:
            want.append(("Stok", k + 2, pf.fold(line["name"]), ""))
    # A store line is named with its capacity: the plan without that capacity
    # (the raw material still held, at its opening stock and holding cost).
    for k, line in enumerate(store_list):
        key = pf.fold(line["name"])
        if key not in store or store[key][1] is None:
            continue
        rest = dict(store)
        rest[key] = (store[key][0], None) + store[key][2:]
        if PeriodPlan(lines, range(1, weeks + 1), rest, prices, stock).lp.solve().status == 0:
            want.append(("Depo", k + 2, key, " kapasitesi"))
    # A store line with a closing or safety stock is named with them: the
    # plan without both (the capacity kept).
    for k, line in enumerate(store_list):
        key = pf.fold(line["name"])
        if key not in store or (store[key][3] is None and store[key][5] is None):
            continue
        rest = dict(store)
        rest[key] = store[key][:3] + (None, False, None)
        if PeriodPlan(lines, range(1, weeks + 1), rest, prices, stock).lp.solve().status == 0:
            want.append(("Depo", k + 2, key, " kapanış ve emniyet stoğu"))
    label = "Kaldırıldığında planın çözümü olan satırlar:"
    for source, where in ((text, "the report"), (err, "standard error")):
        body = ep.said_after(source, label)
        got = [(m.group(1), int(m.group(2)), pf.fold(m.group(3)), m.group(4) or "")
               for m in re.finditer(r"(Stok|Depo), (\d+)\. satır \(([^)]*)\)( kapasitesi| kapanış ve emniyet stoğu)?",
                                    body or "")]
        bare = re.findall(r"Depo, \d+\. satır \([^)]*\)(?! kapasitesi| kapanış ve emniyet stoğu)", body or "")
        if bare:
            fail(f"{where} names store lines without saying it is their capacity: {bare}")
        if sorted(got) != sorted(want):
            fail(f"lines whose removal gives a plan: {where} says {got} ({(body or '').strip()[:160]!r}), "
                 f"the reference {want}")
