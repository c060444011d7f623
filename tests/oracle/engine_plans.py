"""Oracle of the joint plan (Çoklu Karışım; zeva-solve --plan --stock).

A seed draws 2-8 compound feeds from one pool of raw materials (each product
its own subset of them, so rows of different lengths; its own prices, limits,
ratios, fixed and bounded shares; Turkish names), their amounts and mixer
capacities, and a stock list: available and least amounts, some binding, some
not, names typed in lower case or past the 15 characters a problem keeps, a
name no product has, amounts that leave no plan.

The reference is the manual's programme (coklu-karisim.html, README "Several
feeds planned together"), built in planfiles.Plan from zevaproblem's model of
one problem and solved with HiGHS. What is compared:
  - the status: optimum (exit 0) or none (exit 4), nothing else;
  - the total cost of the plan report (printed with 3 decimals) and the cost of
    the amounts of --plan-csv at each product's prices;
  - the amounts of --plan-csv: they meet every row of the programme, and where
    the optimum is the only one (planfiles.unique_optimum) they are its amounts;
    where it is not, only their cost is compared (alternative optima);
  - every stock line of --stock-csv: the use (against the plan's own amounts
    and, where unique, against the reference), the shadow price with the
    manual's sign (positive: the available amount binds, one more kg makes the
    plan that much cheaper; negative: the least amount binds) where the
    derivative of the optimal cost exists (the same dual a little either side of
    the line's amount), and the range over which it holds where the optimum is
    unique and non-degenerate, ended by the line's other bound;
  - the one-at-a-time cost in the plan's order (planfiles.one_at_a_time), or the
    report's saying which least amount that way leaves unmet.
Tolerance: relative 1e-6 with absolute floors by what the column prints: the
report's costs 0.002 TL (3 decimals), kilograms of the CSV files 1e-4 kg,
shadow prices 1e-6 TL/kg, range ends 1e-3 kg.
"""

import math
import pathlib
import random

import collections

import planfiles as pf
import zevaproblem as zp

# What the checks compared, for a look at a run's coverage (not part of the result).
STATS = collections.Counter()

NAME = "plans"
CI_SEEDS = 90
LONG_SEEDS = 1800

PRODUCT_NAMES = ["BROYLER", "BİTİRME", "YUMURTA", "PİLİÇ", "HİNDİ", "BILDIRCIN", "ÖRDEK", "KAZ",
                 "GÜVERCİN", "DANA", "KUZU", "ÇİFTLİK", "SÜTÇÜ", "ŞÖLEN"]
NUTRIENTS = ["HP", "ME_KA", "KALSİYUM", "FOSFOR", "LİZİN", "METİYONİN", "SODYUM", "ÇİNKO", "HAM YAĞ",
             "ÖZ LİF", "NİŞASTA", "TRİPTOFAN"]
FEEDS = ["MISIR", "BUĞDAY", "ARPA", "YULAF", "ÇAVDAR", "SOYA KÜSPESİ 48", "AYÇİÇEK KÜSP 28",
         "PAMUK ÇİĞİDİ", "KİREÇ TAŞI", "DİKALS.FOSFAT", "TUZ", "BALIK UNU", "ET-KEMİK UNU",
         "TAM YAĞLI SOYA", "BUĞDAY KEPEĞİ", "MISIR GLUTENİ", "KANOLA KÜSPESİ", "SOYA YAĞI",
         "L-LİZİN HCL", "DL-METİYONİN", "İNCE KEPEK", "ŞEKER PANCARI"]


# -- the generated case ---------------------------------------------------------


def draw_pool(rng):
    """The raw materials every product draws from: names, prices and contents."""
    n = rng.randint(6, 14)
    names = rng.sample(FEEDS, n)
    nuts = rng.sample(NUTRIENTS, rng.randint(2, 6))
    scales = {nut: rng.choice([(0.01, 2.0), (0.5, 60.0), (1000.0, 4000.0), (1.0, 300.0)]) for nut in nuts}
    contents = {}
    for nut in nuts:
        lo, hi = scales[nut]
        dens = rng.uniform(0.5, 1.0) if rng.random() < 0.8 else 0.0  # a row in one or two feeds
        row = {f: round(rng.uniform(lo, hi), 4) if rng.random() < dens else None for f in names}
        if all(v is None for v in row.values()):
            for f in rng.sample(names, rng.randint(1, 2)):
                row[f] = round(rng.uniform(lo, hi), 4)
        contents[nut] = row
    prices = {f: round(rng.uniform(0.8, 60.0), rng.choice([1, 2, 3])) for f in names}
    return names, nuts, contents, prices


def draw_product(rng, name, pool, same_prices):
    names, nuts, contents, prices = pool
    feeds = rng.sample(names, rng.randint(min(3, len(names)), len(names)))
    feeds.sort(key=names.index)
    my_nuts = rng.sample(nuts, rng.randint(1, len(nuts)))
    price = {}
    for f in feeds:
        price[f] = prices[f] if same_prices or rng.random() < 0.6 else round(prices[f] * rng.uniform(0.8, 1.25), 3)
    w = [rng.random() ** 2 + 0.01 for _ in feeds]
    x0 = [v / sum(w) for v in w]
    zfeeds = [zp.Feed(f, price[f]) for f in feeds]
    for k, zf in enumerate(zfeeds):
        u = rng.random()
        if u < 0.07:
            zf.fix = round(x0[k], 5)
        elif u < 0.25:
            zf.upper = zp.math_ceil(x0[k] * rng.uniform(1.0, 1.6), 5)
        elif u < 0.32:
            zf.lower = zp.math_floor(x0[k] * rng.uniform(0.4, 1.0), 5)
        elif u < 0.36:
            zf.lower, zf.upper = zp.math_floor(x0[k] * 0.7, 5), zp.math_ceil(x0[k] * 1.3, 5)
    znuts = [zp.Nutrient("AGIRLIK", "Kg/Kg", fix=1.0)]
    matrix = [[1.0] * len(feeds)]
    for nut in my_nuts:
        row = [contents[nut][f] for f in feeds]
        val = sum((v or 0.0) * x for v, x in zip(row, x0))
        n = zp.Nutrient(nut, "%")
        u = rng.random()
        if u < 0.04 and val > 0:
            n.fix = round(val, 4)
        elif u < 0.45:
            n.lower = zp.math_floor(val * rng.uniform(0.7, 1.0), 4)
        elif u < 0.6:
            n.upper = zp.math_ceil(val * rng.uniform(1.0, 1.3), 4)
        elif u < 0.9:
            n.lower, n.upper = zp.math_floor(val * rng.uniform(0.75, 1.0), 4), zp.math_ceil(val * rng.uniform(1.0, 1.25), 4)
        znuts.append(n)
        matrix.append(row)
    ratios = []
    if len(my_nuts) >= 2 and rng.random() < 0.4:
        a, b = rng.sample(my_nuts, 2)
        va = sum((contents[a][f] or 0.0) * x for f, x in zip(feeds, x0))
        vb = sum((contents[b][f] or 0.0) * x for f, x in zip(feeds, x0))
        if vb > 1e-6 and va / vb < 1e4:
            q = va / vb
            ratios.append(zp.Ratio(a, b, lower=zp.math_floor(q * rng.uniform(0.7, 1.0), 4),
                                   upper=zp.math_ceil(q * rng.uniform(1.0, 1.3), 4) if rng.random() < 0.5 else None))
    mixer = rng.choice([1000.0, 2000.0, 2500.0, 500.0])
    return zp.Problem(name, "K", mixer, zfeeds, znuts, ratios, matrix).quantized()


def draw_case(seed):
    rng = random.Random(seed)
    pool = draw_pool(rng)
    count = rng.randint(2, 8)
    names = rng.sample(PRODUCT_NAMES, count)
    if rng.random() < 0.1:
        names[rng.randrange(count)] = rng.choice(["PLAN", "HARMAN"])
    problems = [draw_product(rng, nm, pool, same_prices=False) for nm in names]
    lines = []  # (problem index, amount, mixer or None)
    for k in range(count):
        lines.append((k, float(rng.choice([500, 1000, 2500, 8000, 10000, 15000, 20000, 12345.5])),
                      rng.choice([None, 1000.0, 2000.0, 3000.0])))
    if count >= 3 and rng.random() < 0.15:
        k = rng.randrange(count - 2)
        lines.append((k, float(rng.choice([1000, 5000])), None))  # one problem twice, not side by side
    return rng, pool, problems, lines


def draw_stock(rng, pool, problems, lines, free, free_sol):
    """Stock lines around the unconstrained plan FREE (its optimum FREE_SOL):
    available amounts between the least use any plan can make of the raw
    material and the free plan's use (binding), above that use (not binding) or
    below that least (no plan); least amounts likewise."""
    names = pool[0]
    free_use, cols = {}, {}
    for m, s in zip(free.models, free.starts):
        for k, name in enumerate(m.feeds):
            free_use[pf.fold(name)] = free_use.get(pf.fold(name), 0.0) + float(free_sol.x[s + k])
            cols.setdefault(pf.fold(name), []).append(s + k)

    def extreme(name, sign):
        c = [0.0] * free.lp.n
        for j in cols[pf.fold(name)]:
            c[j] = sign
        r = free.lp.solve(c=c)
        return sign * r.cost if r.status == 0 else free_use[pf.fold(name)]

    used = [n for n in names if free_use.get(pf.fold(n), 0.0) > 1e-6]
    in_products = {pf.fold(f.name) for p in problems for f in p.feeds}
    stock = []
    starve = rng.random() < 0.12  # a stock that leaves no plan
    for n in rng.sample(used, min(len(used), rng.randint(1, 4))):
        u = free_use[pf.fold(n)]
        avail = least = None
        kind = rng.random()
        if kind < 0.55 or starve:
            lo = extreme(n, 1.0)
            if starve:
                avail, starve = math.floor(lo * rng.uniform(0.5, 0.97) * 10) / 10, False
            else:
                avail = round(lo + (u - lo) * rng.uniform(0.2, 1.0), rng.choice([0, 1, 3]))
        elif kind < 0.7:
            avail = round(u * rng.uniform(1.05, 1.5), 0)
        elif kind < 0.78:
            avail = math.ceil(u * 1e6) / 1e6  # the free plan's use: binding at no cost, degenerate
        if rng.random() < 0.3:
            hi = extreme(n, -1.0)
            if avail is not None:
                hi = min(hi, avail)
            if rng.random() < 0.5:
                least = round(u + (hi - u) * rng.uniform(0.1, 0.9), rng.choice([0, 2]))
            else:
                least = round(u * rng.uniform(0.3, 0.95), rng.choice([0, 2]))
            if avail is not None and least > avail:
                least = math.floor(avail * rng.uniform(0.3, 0.9) * 100) / 100
        typed = n
        r = rng.random()
        if r < 0.25:
            typed = pf.tr_lower(n)
        elif r < 0.35 and len(n) == 15:
            typed = n + " PARTİ 2"   # past the 15 characters a problem keeps
        stock.append({"name": n, "typed": typed, "avail": avail, "least": least,
                      "step": rng.choice([None, 1, 0.5, 0.1])})
    if rng.random() < 0.25:
        spare = [n for n in FEEDS if pf.fold(n) not in in_products]
        if spare:
            n = rng.choice(spare)
            stock.append({"name": n, "typed": n, "avail": rng.choice([None, 100.0]), "least": None, "step": None})
    rng.shuffle(stock)
    return stock


def write_case(rng, workdir, tools, problems, lines, stock):
    zvfs = zp.make_zvf(tools, problems, workdir)
    data = zvfs[0].parent
    rows = []
    for k, amount, mixer in lines:
        fname = problems[k].name + ".ZVF"
        if rng.random() < 0.2:
            fname = pf.tr_lower(fname)  # found by the Turkish case rules
        rows.append([fname, amount, mixer if mixer is not None else ""])
    pf.write_list(data / "PLAN.csv", ["Problem dosyası", "Miktar (Kg)", "Karıştırıcı (Kg)"], rows, rng)
    srows = [[s["typed"], s["avail"] if s["avail"] is not None else "", s["least"] if s["least"] is not None else "",
              s["step"] if s["step"] is not None else ""] for s in stock]
    pf.write_list(data / "STOK.csv", ["Ham madde", "Mevcut (Kg)", "En az (Kg)", "Tartım adımı (Kg)"], srows, rng)
    return data


# -- the report -------------------------------------------------------------------


def report_text(path):
    return pathlib.Path(path).read_bytes().decode("cp1254", "replace")


def said_after(text, label):
    """What a report or standard error says after LABEL: the rest of its line
    and any lines that carry it on (indented deeper than the label's line),
    joined; None where the label is not there."""
    i = text.find(label)
    if i < 0:
        return None
    start = text.rfind("\n", 0, i) + 1
    indent = i - start
    lines = text[i + len(label):].split("\n")
    out = [lines[0].strip()]
    for ln in lines[1:]:
        body = ln.rstrip()
        if not body.strip() or len(body) - len(body.lstrip()) <= indent:
            break
        out.append(body.strip())
    return " ".join(out)


def number_after(text, label):
    i = text.find(label)
    if i < 0:
        return None
    rest = text[i + len(label):].strip().split()
    try:
        return float(rest[0])
    except (IndexError, ValueError):
        return None


# -- the check ---------------------------------------------------------------------


def check(seed, tools, workdir):
    workdir = pathlib.Path(workdir)
    rng, pool, problems, lines = draw_case(seed)
    prods = [problems[k] for k, _, _ in lines]
    amounts = [a for _, a, _ in lines]
    free = pf.Plan(prods, amounts, [])
    fs = free.lp.solve()
    stock = draw_stock(rng, pool, problems, lines, free, fs) if fs.status == 0 else []
    data = write_case(rng, workdir, tools, problems, lines, stock)
    out = workdir / "out"
    out.mkdir()
    args = ["--plan", data / "PLAN.csv", "--stock", data / "STOK.csv",
            "--plan-csv", out / "plan.csv", "--stock-csv", out / "stok.csv"]
    proc = zp.run_solve(tools, args, workdir)
    replay = zp.replay_command(tools, args)

    plan = pf.Plan(prods, amounts, stock)
    sol = plan.lp.solve()
    fails = []

    def fail(msg):
        fails.append(msg)

    if (faults := exit_faults(proc, sol, replay)):
        return faults
    report = data / "PLAN çıktıları/PLAN_PLAN.TXT"
    text = report_text(report) if report.exists() else ""
    if not text:
        fail("no plan report PLAN_PLAN.TXT")
    STATS["optimum" if sol.status == 0 else "no optimum"] += 1
    if sol.status != 0:
        check_no_optimum(plan, prods, amounts, stock, text, proc, fail)
        return fails

    # the total cost
    total = number_after(text, "Toplam Maliyet =")
    if total is None or not pf.close(total, sol.cost, 0.002):
        fail(f"total cost {total} in the report, reference {sol.cost:.6f}")

    # the amounts of --plan-csv
    got = {}
    for row in pf.read_csv(out / "plan.csv"):
        key = (row["Ürün"], pf.fold(row["Yem Maddesi"]))
        got[key] = got.get(key, 0.0) + float(row["Miktar"])
    x = [0.0] * plan.lp.n
    # Each product's share of a problem named twice is not unique: put the
    # CSV's amount of a (product, feed) on the first line of that product and
    # compare such plans by their sums only.
    placed = set()
    for (k, _, _), m, s in zip(lines, plan.models, plan.starts):
        pname = problems[k].name
        for j, f in enumerate(m.feeds):
            key = (pname, pf.fold(f))
            if key in got and key not in placed:
                x[s + j] = got[key]
                placed.add(key)
    unknown = [key for key in got if key not in placed]
    if unknown:
        fail(f"--plan-csv names product/feed pairs the plan lacks: {unknown[:4]}")
    twice = len({k for k, _, _ in lines}) != len(lines)
    is_unique = pf.check_own_solution(plan, sol, x, twice, "the amounts of --plan-csv", seed, fail)

    if not twice:
        diff = [(j, x[j], sol.x[j]) for j in range(plan.lp.n) if not pf.close(x[j], float(sol.x[j]), 1e-4)]
        STATS["amounts compared" if not diff else "amounts differ"] += 1
        if diff and is_unique():
            fail("amounts differ from the only optimum: " + "; ".join(
                f"{label(plan, lines, problems, j)} {a:.6f} against {b:.6f}" for j, a, b in diff[:6]))

    check_product_costs(plan, lines, problems, x, sol, text, is_unique, twice, fail)

    # the stock lines
    rows = pf.read_csv(out / "stok.csv")
    if len(rows) != len(stock):
        fail(f"--stock-csv has {len(rows)} lines, the stock list {len(stock)}")
    for row, entry in zip(rows, plan.stock):
        check_stock_line(plan, sol, x, entry, row, is_unique, fail, twice)

    # one at a time in the plan's order
    check_one_at_a_time(prods, amounts, stock, text, fail)
    if fails:
        fails.append(f"replay: {replay}")
    return fails


def exit_faults(proc, sol, replay):
    """The program's exit status against the reference's verdict (0 with an
    optimum, 4 without); the failures, empty when they agree."""
    if sol.status not in (0, 2):
        return [f"the reference solve ended with status {sol.status}"]
    if proc.returncode != (0 if sol.status == 0 else 4):
        return [f"exit status {proc.returncode}, the reference {'has an optimum' if sol.status == 0 else 'has none'}"
                f" ({describe(proc)})", f"replay: {replay}"]
    return []


def describe(proc):
    err = proc.stderr.decode("utf-8", "replace").strip().splitlines()
    return f"exit {proc.returncode}; stderr: " + " | ".join(err[-6:])


def check_product_costs(plan, lines, problems, x, sol, text, is_unique, twice, fail):
    """The report's table of products: each product's amount and total cost
    (3 decimals) against its --plan-csv amounts at its prices and, where the
    optimum is unique, against the reference."""
    i = text.find("§ ÜRÜNLER:")
    rows = []
    if i >= 0:
        for ln in text[i:].split("\n")[4:]:
            if "TOPLAM:" in ln or not ln.strip() or ln.strip().startswith("-"):
                break
            cells = ln.split()
            try:
                rows.append((" ".join(cells[:-3]), float(cells[-3]), float(cells[-1])))
            except (ValueError, IndexError):
                fail(f"product cost line not understood: {ln.strip()!r}")
    if len(rows) != len(lines):
        fail(f"the report lists {len(rows)} products, the plan has {len(lines)}")
        return
    for (name, amount, total), (k, q, _), m, s in zip(rows, lines, plan.models, plan.starts):
        STATS["product costs"] += 1
        if zp.turkish_upper(name) != zp.turkish_upper(problems[k].name):
            fail(f"the report's product {name!r} where the plan has {problems[k].name!r}")
        if not pf.close(amount, q, 0.002):
            fail(f"{name}: amount {amount} in the report, the plan {q}")
        own = sum(c * x[s + j] for j, c in enumerate(m.cost))
        ref = sum(c * float(sol.x[s + j]) for j, c in enumerate(m.cost))
        if twice:
            continue
        if not pf.close(total, own, 0.002):
            fail(f"{name}: cost {total} in the report, its --plan-csv amounts cost {own:.6f}")
        elif not pf.close(total, ref, 0.002) and is_unique():
            fail(f"{name}: cost {total} in the report, {ref:.6f} in the only optimum")


def label(plan, lines, problems, j):
    for (k, _, _), m, s in zip(lines, plan.models, plan.starts):
        if s <= j < s + len(m.feeds):
            return f"{problems[k].name}/{m.feeds[j - s]}"
    return str(j)


def check_stock_line(plan, sol, x, entry, row, is_unique, fail, twice):
    line = entry["line"]
    name = line["typed"]
    if row.get("Ham Madde") != name:
        fail(f"--stock-csv line {row.get('Ham Madde')!r} where the list has {name!r}")
        return
    used = pf.cell(row["Kullanılan"])
    own = plan.use(x, entry)
    if not pf.close(used, own, 1e-4):
        fail(f"{name}: used {used} in --stock-csv, {own:.6f} in its own --plan-csv amounts")
    ref_use = plan.use(sol.x, entry)
    if not pf.close(used, ref_use, 1e-4) and is_unique():
        fail(f"{name}: used {used}, the only optimum uses {ref_use:.6f}")
    for col, want in (("Mevcut", line["avail"]), ("En Az", line["least"])):
        v = pf.cell(row[col])
        if want is None and v is not None or want is not None and not pf.close(v, want, 1e-4):
            fail(f"{name}: {col} {v}, the list {want}")
    shadow = pf.cell(row["Gölge Fiyat"])
    ref = plan.shadow(sol, entry)
    binding_row = None
    if entry["avail_row"] is not None and abs(sol.duals[entry["avail_row"]]) > 1e-9:
        binding_row = entry["avail_row"]
    elif entry["least_row"] is not None and abs(sol.duals[entry["least_row"]]) > 1e-9:
        binding_row = entry["least_row"]
    STATS["binding stock lines" if binding_row is not None else "free stock lines"] += 1
    if shadow is None or not pf.close(shadow, ref, 1e-6):
        STATS["shadow prices differ"] += 1
        span = shadow_span(plan, entry)
        if pf.interval_unique(span):
            fail(f"{name}: shadow price {shadow}, reference {ref:.9f} (the optimal cost's derivative)")
        elif not pf.interval_holds(shadow, span):
            # where the cost has a kink at the line's amount any price between
            # its two slopes is a shadow price of the optimum, and no other
            fail(f"{name}: shadow price {shadow}, outside the slopes either side of the line's amount {span}")
        return
    # the range over which the shadow price holds, where the optimum and its
    # shadow prices are unique
    lo, hi = pf.cell(row["En Düşük Stok"]), pf.cell(row["En Yüksek Stok"])
    ref_lo, ref_hi = reference_range(plan, sol, entry, binding_row, used)
    if ref_lo is False:
        STATS["ranges not computed"] += 1
        return
    STATS["ranges compared"] += 1
    for got, want, side in ((lo, ref_lo, "lowest"), (hi, ref_hi, "highest")):
        g = math.inf if got is None else got
        w = math.inf if want is None else want
        if side == "lowest":
            g = -math.inf if got is None else got
            w = -math.inf if want is None else want
        if not pf.close(g, w, 1e-3):
            if is_unique() and shadow_is_unique(plan, sol, entry):
                fail(f"{name}: {side} stock of the shadow price's range {got}, reference {want}")


def shadow_span(plan, entry):
    """The shadow prices the line can have at the optimum, (lowest, highest):
    the sum of what its available and its least rows can have."""
    lo = hi = 0.0
    for key in ("avail_row", "least_row"):
        if entry[key] is not None:
            a, b = pf.shadow_interval(plan.lp, entry[key])
            lo, hi = lo + a, hi + b
    return lo, hi


def shadow_is_unique(plan, sol, entry):
    return pf.interval_unique(shadow_span(plan, entry))


def reference_range(plan, sol, entry, binding_row, used):
    """The stock range over which the line's shadow price holds, by the manual:
    the amounts of the binding bound (available, else least) between which the
    optimal cost stays one line, stopped at the line's other bound. A line that
    does not bind: its price 0 holds from its use up (available) or up to its
    use (least), without end on the other side. (False, False) where the
    reference cannot tell."""
    line = entry["line"]
    if binding_row is None:
        if entry["avail_row"] is not None:
            return used, None
        if entry["least_row"] is not None:
            return 0.0, used  # no stock amount is below 0
        return None, None
    slope = sol.duals[binding_row]
    if binding_row == entry["avail_row"]:
        down_limit = line["least"] if line["least"] is not None else None
        up_limit = None
    else:
        down_limit = None
        up_limit = line["avail"]
    lo = pf.value_range(plan.lp, binding_row, sol, slope, -1, down_limit)
    hi = pf.value_range(plan.lp, binding_row, sol, slope, +1, up_limit)
    if lo is None or hi is None:
        return False, False
    return (None if math.isinf(lo) else lo), (None if math.isinf(hi) else hi)


def check_one_at_a_time(prods, amounts, stock, text, fail):
    cost, first_bad, _, _ = pf.one_at_a_time(prods, amounts, stock)
    got = number_after(text, "Tek tek çözümlerle (plan sırasıyla) =")
    STATS["one at a time: product without optimum" if first_bad is not None else "one at a time"] += 1
    if first_bad is not None:
        name = prods[first_bad].name
        if f"Tek tek çözümde {zp.turkish_upper(name)} için" not in text and f"Tek tek çözümde {name} için" not in text:
            fail(f"the report does not say that {name} finds no optimum one at a time")
        if got is not None:
            fail(f"one-at-a-time cost {got} in the report, but product {first_bad + 1} finds no optimum that way")
        return
    unmet = []
    seq_use = one_at_a_time_use(prods, amounts, stock)
    for line in stock:
        if line["least"] is not None and seq_use.get(pf.fold(line["name"]), 0.0) < line["least"] - 1e-6:
            unmet.append(line)
    if unmet:
        STATS["one at a time: least amount unmet"] += 1
        if got is not None:
            fail(f"one-at-a-time cost {got} in the report, but that way leaves the least amount of "
                 f"{unmet[0]['typed']} unmet")
        elif "en az kullanım karşılanmadı" not in text:
            fail("the report neither gives the one-at-a-time cost nor says which least amount it leaves unmet")
        return
    if got is None or not pf.close(got, cost, 0.002):
        if got is not None and pf.one_at_a_time(prods, amounts, stock, ambiguity=True)[3]:
            # a product's optimum may take other amounts of the stock and leave
            # the later ones another: the one-at-a-time cost is not one number
            STATS["one at a time: not one cost"] += 1
            return
        fail(f"one-at-a-time cost {got} in the report, reference {cost:.6f}")


def one_at_a_time_use(prods, amounts, stock):
    left = {pf.fold(s["name"]): s.get("avail") for s in stock}
    use = {}
    for p, q in zip(prods, amounts):
        lines = [{"name": s["name"], "avail": left[pf.fold(s["name"])], "least": None} for s in stock]
        plan = pf.Plan([p], [q], lines)
        s = plan.lp.solve()
        if s.status != 0:
            return use
        for e in plan.stock:
            key = pf.fold(e["line"]["name"])
            u = plan.use(s.x, e)
            use[key] = use.get(key, 0.0) + u
            if left[key] is not None:
                left[key] = max(0.0, left[key] - u)
    return use


def check_no_optimum(plan, prods, amounts, stock, text, proc, fail):
    """No optimum: the report says so, and why as far as it can (the manual):
    the products with no optimum of their own even without stock, else the
    stock lines whose removal gives the plan an optimum."""
    if "Optimum Çözüm Bulunamadı" not in text:
        fail("no optimum, but the plan report does not say so")
    alone = [p.name for p in prods if pf.Plan([p], [1000.0], []).lp.solve().status != 0]
    err = proc.stderr.decode("utf-8", "replace")
    if alone:
        STATS["no optimum: a product alone"] += 1
        for name in alone:
            if name not in text and zp.turkish_upper(name) not in text:
                fail(f"{name} has no optimum even alone, and the plan report does not name it")
        return
    STATS["no optimum: stock lines"] += 1
    want = []
    for k, line in enumerate(stock):
        rest = stock[:k] + stock[k + 1:]
        if pf.Plan(prods, amounts, rest).lp.solve().status == 0:
            want.append(line["typed"])
    label = "Kaldırıldığında planın çözümü olan stok satırları:"
    for source, where in ((text, "the report"), (err, "standard error")):
        body = said_after(source, label)
        got = [n.strip() for n in (body or "").split(",") if n.strip()]
        if sorted(got) != sorted(want):
            fail(f"stock lines whose removal gives a plan: {where} says {got}, the reference {want}")
