"""Oracle of one solve: zeva-solve F.ZVF --feeds-csv f.csv --limits-csv l.csv.

Each seed draws one problem (compound feed or ration; degenerate and
infeasible ones among them) and compares the program's lists with the
manual's model solved by HiGHS (lpanalysis.py):
  - the status: an optimum (exit 0) or none (exit 4, no CSV written); a
    problem that is feasible or infeasible only within 1e-7 of its limits is
    not held against either answer;
  - the cost (from the feeds list and from the report's cost line), every
    amount, every limit's reached value, the signed shadow price of every limit
    (d cost / d limit, per unit of the difference on a ratio row), the entry
    price of every feed left out, the price range of every feed in the formula
    (as-fed prices in a ration, lower end not below 0) and the range of every
    limit (the values of a ratio on a ratio row).
Where the optimum is not unique only what is unique is compared: the cost
always, an amount or a shadow price or an entry price when it has one value
over the whole optimal face, the ranges only when the optimal basis is unique
with a margin (lpanalysis.CLEAR). The program's formula must meet every limit
in all cases.
Tolerances: the lists are written unrounded, so a value matches when within a
relative 1e-6, with an absolute floor of 1e-7 times the scale of its kind
(amounts: 1 + the largest amount; prices and shadow prices: 1 + the largest
price, times the largest content for shadow prices; limits: 1 + |limit|).
The report's cost, printed with 3 decimals, matches within 0.0005 plus 1e-6
relative.
"""

from __future__ import annotations

import pathlib
import random
import re

import lpanalysis
from oracle_common import close, limit_order, show, status_is_clear, violations
from zevaproblem import lp_model, make_zvf, num, random_problem, read_csv, replay_command, run_solve

NAME = "single"
CI_SEEDS = 100
LONG_SEEDS = 2000

REL = 1e-6


def draw(seed: int):
    rng = random.Random(seed)
    kind = "K" if seed % 2 == 0 else "G"
    knobs = dict(kind=kind)
    k = seed % 12
    if k in (1, 6):
        knobs["infeasible"] = True
    if k in (3, 4, 9):
        knobs["degenerate"] = True
    if k == 5:
        knobs.update(n_feeds=rng.randint(15, 30), n_nutrients=rng.randint(8, 14))
    if k == 7:
        knobs.update(n_ratios=rng.randint(1, 3), long_names=seed % 24 == 7)
    if k == 8:
        knobs.update(density=0.25, short_rows=True)
    if k == 10:
        knobs.update(slack=0.15)
    p = random_problem(rng, name="P", **knobs)
    if k == 11:
        # a ratio on a nutrient the problem lacks: said on standard error, left out of the solve
        from zevaproblem import Ratio
        p.ratios.append(Ratio("YOK BESİN", p.nutrients[-1].name, lower=1.0))
    if seed % 24 == 22 and p.kind == "K" and len(p.nutrients) > 1:
        # a compound feed without its AGIRLIK row: warned of, then solved as it is
        del p.nutrients[0]
        del p.matrix[0]
    return p


def check(seed: int, tools, workdir: pathlib.Path) -> list[str]:
    problem = draw(seed)
    [zvf] = make_zvf(tools, [problem], workdir)
    args = [zvf, "--feeds-csv", "f.csv", "--limits-csv", "l.csv"]
    if seed % 5 == 4:
        args.append("--csv-tr")  # the same lists for a Turkish spreadsheet: ';', decimal commas, a BOM
    run = run_solve(tools, args, workdir)
    out = []
    cmd = replay_command(tools, args)
    model = lp_model(problem)
    ref = lpanalysis.analyse(model)
    feeds_csv, limits_csv = workdir / "f.csv", workdir / "l.csv"
    stderr = run.stderr.decode("utf-8", "replace").strip()

    if any(r.num == "YOK BESİN" for r in problem.ratios) and "YOK BESİN" not in stderr:
        out.append(f"a ratio on the missing nutrient YOK BESİN, yet standard error does not name it: {stderr[:300]}")
    if problem.kind == "K" and problem.nutrients[0].name != "AGIRLIK" and "AGIRLIK satırı yok" not in stderr:
        out.append(f"a compound feed without AGIRLIK, yet standard error does not warn of it: {stderr[:300]}")
    if run.returncode not in (0, 4):
        return out + [f"exit status {run.returncode} (stderr: {stderr[:500]}); run: {cmd} (in {workdir})"]
    prog_optimal = run.returncode == 0
    if prog_optimal != (ref.status == 0):
        if status_is_clear(model, ref.status == 0):
            return out + [f"status: the program says {'an optimum' if prog_optimal else 'no optimum'}, "
                    f"the model {'has an optimum' if ref.status == 0 else 'has none (HiGHS status %d)' % ref.status}"
                    f" (stderr: {stderr[:300]})"]
        return out
    if not prog_optimal:
        if "Optimum çözüm bulunamadı." not in stderr:
            out.append(f"no optimum, but standard error does not say 'Optimum çözüm bulunamadı.': {stderr[:300]}")
        for f in (feeds_csv, limits_csv):
            if f.exists():
                out.append(f"no optimum, yet {f.name} was written")
        return out

    feeds = read_csv(feeds_csv)
    limits = read_csv(limits_csv)
    out += compare_feeds(model, ref, feeds)
    out += compare_limits(model, ref, limits, feeds)
    out += compare_report_cost(model, ref, workdir / "data" / "Data" / "P.TXT")
    if out:
        out.append(f"run: cd {workdir} && {cmd}")
        if ref.note:
            out.append(f"(the oracle found: {ref.note})")
    return out


def price_scale(model) -> float:
    return 1.0 + max((abs(c) for c in model.cost), default=0.0)


def to_as_fed(model, j: int, c: float) -> float:
    """A price of the model (per kg of dry matter in a ration) as the as-fed price the lists show."""
    return c if model.dm_pct is None else c * model.dm_pct[j] / 100.0


def compare_feeds(model, ref, rows) -> list[str]:
    out = []
    header, body = rows[0], rows[1:]
    if header != ["Yem Maddesi", "Fiyat", "Miktar", "En Düşük Fiyat", "En Yüksek Fiyat"]:
        out.append(f"feeds list: header {header}")
    names = [r[0] for r in body]
    if names != model.feeds:
        return out + [f"feeds list: feeds {names}, expected the priced feeds {model.feeds}"]
    x = [num(r[2]) for r in body]
    # The program's formula must meet every limit and cost what the optimum costs.
    bad = violations(model, x)
    if bad:
        out.append("the program's formula breaks limits: " + "; ".join(bad))
    cost = sum(c * v for c, v in zip(model.cost, x))
    if not close(cost, ref.cost, REL, 1e-9 * price_scale(model)):
        out.append(f"cost of the program's formula {cost!r}, optimum {ref.cost!r}")
    xs = 1.0 + max(abs(v) for v in ref.x) if ref.x else 1.0
    ps = price_scale(model)
    for j, r in enumerate(body):
        name = r[0]
        price = model.problem.feeds[model.feed_cols[j]].price
        if not close(num(r[1]), price, 1e-12, 1e-12):
            out.append(f"{name}: price {r[1]}, the problem's {price}")
        if ref.x_unique[j] and not close(x[j], ref.x[j], REL, 1e-7 * xs):
            out.append(f"{name}: amount {show(x[j])}, oracle {ref.x[j]!r}")
        lo, hi = num(r[3]), num(r[4])
        in_formula = ref.x[j] > 1e-7 * xs
        if ref.x_unique[j] and not in_formula and ref.reduced_unique[j]:
            entry = to_as_fed(model, j, model.cost[j] - ref.reduced[j])
            if ref.reduced[j] > 1e-7 * ps:  # the feed is really left out (else a tie)
                exp_lo = entry if entry >= 0 else None
                if entry >= 0 and entry < 1e-9 * ps:
                    continue  # entry price 0 itself: written or left empty alike
                if not close(lo, exp_lo, REL, 1e-7 * ps) or hi is not None:
                    out.append(f"{name} (left out): lowest/highest price {show(lo)}/{show(hi)}, "
                               f"expected the entry price {show(exp_lo)} and an empty cell")
        if ref.basis_unique and in_formula:
            rng = ref.price_range[j]
            raw_lo = None if rng[0] is None else to_as_fed(model, j, rng[0])
            exp_hi = None if rng[1] is None else to_as_fed(model, j, rng[1])
            # A price range end a million times the price away is a price no one
            # types, and the basis there rests on the last digits of the
            # contents (a ratio test against a reduced cost of 1e-13): either
            # side may print a huge number or no end, and a lower end far below
            # 0 may be written as 0 or left empty.
            pfar = 1e6 * (1.0 + abs(price))
            if raw_lo is not None and raw_lo < -pfar:
                lo_ok = lo is None or lo == 0.0
            else:
                lo_ok = close_end(lo, None if raw_lo is None else max(0.0, raw_lo), ps)
            if hi is not None and hi > pfar or exp_hi is not None and exp_hi > pfar:
                hi_ok = (hi is None or hi > pfar) and (exp_hi is None or exp_hi > pfar)
            else:
                hi_ok = close_end(hi, exp_hi, ps)
            exp_lo = None if raw_lo is None else max(0.0, raw_lo)
            if not lo_ok or not hi_ok:
                out.append(f"{name}: price range {show(lo)}..{show(hi)}, oracle {show(exp_lo)}..{show(exp_hi)}")
    return out


def compare_limits(model, ref, rows, feed_rows) -> list[str]:
    out = []
    header, body = rows[0], rows[1:]
    if header != ["Sınırlık", "Tipi", "Sınır Değeri", "Hesaplanan Değer", "Gölge Fiyat", "En Düşük Değer",
                  "En Yüksek Değer"]:
        out.append(f"limits list: header {header}")
    order = limit_order(model)
    got = [(r[0], r[1]) for r in body]
    want = [(list_name(model.rows[i]), model.rows[i].bound) for i in order]
    if got != want:
        return out + [f"limits list: rows {got}, expected {want}"]
    x_prog = [num(r[2]) for r in feed_rows[1:]]
    ps = price_scale(model)
    for i, r in zip(order, body):
        row = model.rows[i]
        label = f"{row.name} {row.bound}"
        if not close(num(r[2]), row.limit, 1e-12, 1e-12):
            out.append(f"{label}: limit {r[2]}, the problem's {row.limit}")
        # reached value, from the program's own formula
        if row.kind == "ratio":
            numv = sum((a + row.limit * d) * v for a, d, v in zip(row.coef, row.den, x_prog))
            denv = sum(d * v for d, v in zip(row.den, x_prog))
            reached = numv / denv if abs(denv) > 1e-12 else None
        else:
            reached = sum(a * v for a, v in zip(row.coef, x_prog))
        got_reached = num(r[3]) if r[3] not in ("-",) else None
        rs = 1e-7 * (1.0 + abs(row.limit) + (abs(reached) if reached is not None else 0.0))
        if reached is None:
            if got_reached is not None:
                out.append(f"{label}: reached value {r[3]} with a divisor of 0 (expected an empty cell or -)")
        elif not close(got_reached, reached, REL, rs):
            out.append(f"{label}: reached value {show(got_reached)}, the formula's {reached!r}")
        # shadow price: sign always, value where unique
        sp = num(r[4])
        ys = ps * (1.0 + max((abs(v) for v in row.coef), default=0.0)) * (1.0 + abs(row.limit))
        if sp is None:
            out.append(f"{label}: no shadow price")
            continue
        if (row.bound == "Alt" and sp < -1e-9 * ys) or (row.bound == "Üst" and sp > 1e-9 * ys):
            out.append(f"{label}: shadow price {sp!r} has the wrong sign for a {row.bound} limit")
        if ref.dual_unique[i] and not close(sp, ref.duals[i], REL, 1e-7 * ys):
            out.append(f"{label}: shadow price {sp!r}, oracle {ref.duals[i]!r}")
        if ref.basis_unique:
            lo, hi = num(r[5]), num(r[6])
            exp = ref.limit_range[i]
            ls = 1.0 + abs(row.limit)
            if not close_end(lo, exp[0], ls) or not close_end(hi, exp[1], ls):
                out.append(f"{label}: range {show(lo)}..{show(hi)}, oracle {show(exp[0])}..{show(exp[1])}")
    return out


def list_name(row) -> str:
    """A limit's name in the lists: a ratio whose "A/B" is longer than the
    report's 20-character name column has each name cut to 9 letters
    (cozum-raporu: "uzun adlar 9'ar harfe kısaltılır")."""
    if row.kind == "ratio" and len(row.name) > 20:
        a, b = row.name.split("/", 1)
        return f"{a[:9]}/{b[:9]}"
    return row.name


def far(v, scale) -> bool:
    """An end beyond 1e12 x its scale: the basis matrix there is singular but
    for the last bits of a double, and either program prints a huge number or
    none; both count as no end."""
    return v is None or abs(v) > 1e12 * scale


def close_end(a, b, scale) -> bool:
    if far(a, scale) or far(b, scale):
        return far(a, scale) and far(b, scale)
    return close(a, b, REL, 1e-7 * scale)


def compare_report_cost(model, ref, report: pathlib.Path) -> list[str]:
    if not report.exists():
        return [f"no report {report.name}"]
    text = report.read_bytes().decode("cp1254", "replace")
    if "Optimum Çözüm Bulundu." not in text:
        return ["the report does not say 'Optimum Çözüm Bulundu.'"]
    m = re.search(r"Maliyet = +([0-9.]+)", text)
    if not m:
        return ["the report has no cost line"]
    v = float(m.group(1))
    if abs(v - ref.cost) > 0.0005 + 1e-6 * abs(ref.cost):
        return [f"report's cost {m.group(1)}, optimum {ref.cost!r}"]
    return []
