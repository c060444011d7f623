"""Generated feed-formulation problems for the oracles.

A problem is plain Python data: its header (type K compound feed with a mixer
amount, or type G daily ration with a number of animals), the feed table
(price, optional fixed/lower/upper amount), the nutrient table (unit,
optional fixed/lower/upper limit), the ratio table and the composition matrix.
`write_text` writes it in the text form zeva-mkdata reads (data/README.md),
`make_zvf` turns problems into problem files, `random_problem` draws one.

`lp_model` is the manual's model of one problem (help/manual: yem-maddesi-
verileri, besin-maddesi-verileri, besin-maddesi-oranlari, cozum-raporu):
  - the variables are the feeds with a price, in table order (a feed whose
    price is empty takes no part); a compound feed's variable is the feed's
    share of the mix, a ration's its daily dry matter per animal;
  - the cost of a compound feed is sum(price * share); a ration's price is per
    kg as fed and is turned into the price of a kg of dry matter by the feed's
    KMO (dry-matter percentage): price / (KMO / 100);
  - a nutrient row with a limit is sum(content * amount) against the limit (a
    fixed value makes the lower and upper limits of the row void); a nutrient
    row without any limit takes no part;
  - a ratio A/B with a limit L is sum(content_A * amount) against
    L * sum(content_B * amount), i.e. sum((a_A - L a_B) amount) against 0;
    a ratio naming a nutrient the problem lacks takes no part;
  - a feed's fixed/lower/upper amount limits its own variable (fixed voids the
    other two); an empty matrix cell counts as 0.
It shares no code with the program. Every number is first cut to the decimals
the problem file keeps (prices 3, feed limits 5 in a compound feed and 3 in a
ration, nutrient and ratio limits and matrix cells 4, the mixer amount 2 and
the number of animals 3), so that the model and the file hold the same value.
"""

from __future__ import annotations

import copy
import csv
import dataclasses
import io
import os
import pathlib
import random
import shutil
import subprocess
from dataclasses import dataclass, field
from typing import Optional

REPO = pathlib.Path(__file__).resolve().parents[2]

FEED_NAME_LEN = 15      # what a problem file keeps of a feed name
NUTRIENT_NAME_LEN = 10  # generated nutrient names stay within this (the ratio names of the report cut them to 9)
CELL_WIDTH = 11         # every number of a problem file is an 11-character cell

PRICE_DEC = 3
NUTRIENT_LIMIT_DEC = 4
RATIO_LIMIT_DEC = 4
MATRIX_DEC = 4


def feed_limit_dec(kind: str) -> int:
    return 5 if kind == "K" else 3


def amount_dec(kind: str) -> int:
    return 2 if kind == "K" else 3


def cut(value: Optional[float], decimals: int) -> Optional[float]:
    """The value the problem file keeps: `decimals` places (the generator draws
    values already at that precision; this rounds away binary noise)."""
    if value is None:
        return None
    if value < 0:
        raise ValueError(f"a problem file keeps no negative number: {value}")
    v = round(value, decimals)
    text = fmt(v, decimals)
    if len(text) > CELL_WIDTH:
        raise ValueError(f"{value} does not fit an {CELL_WIDTH}-character cell")
    return float(text)


def fmt(value: Optional[float], decimals: int) -> str:
    """Plain decimal text (never an exponent: the file's reader keeps only digits and the point)."""
    if value is None:
        return ""
    t = f"{value:.{decimals}f}"
    if "." in t:
        t = t.rstrip("0").rstrip(".")
    return t


@dataclass
class Feed:
    name: str
    price: Optional[float]            # None: no price, the feed takes no part
    fix: Optional[float] = None
    lower: Optional[float] = None
    upper: Optional[float] = None


@dataclass
class Nutrient:
    name: str
    unit: str = "%"
    fix: Optional[float] = None
    lower: Optional[float] = None
    upper: Optional[float] = None


@dataclass
class Ratio:
    num: str
    den: str
    fix: Optional[float] = None
    lower: Optional[float] = None
    upper: Optional[float] = None


@dataclass
class Problem:
    name: str                          # file base name (Data/<name>.ZVF)
    kind: str                          # "K" compound feed, "G" daily ration
    amount: float                      # mixer amount (K) or number of animals (G)
    feeds: list[Feed]
    nutrients: list[Nutrient]
    ratios: list[Ratio] = field(default_factory=list)
    # matrix[i][j]: content of nutrient i in feed j; None is an empty cell (0)
    matrix: list[list[Optional[float]]] = field(default_factory=list)
    currency: str = "TL"
    weight: str = "Kg"

    def copy(self) -> "Problem":
        return copy.deepcopy(self)

    def feed_index(self, name: str) -> int:
        return [f.name for f in self.feeds].index(name)

    def nutrient_index(self, name: str) -> int:
        return [n.name for n in self.nutrients].index(name)

    def content(self, i: int, j: int) -> float:
        v = self.matrix[i][j]
        return 0.0 if v is None else v

    def quantized(self) -> "Problem":
        """A copy holding exactly the values the problem file keeps."""
        p = self.copy()
        fd = feed_limit_dec(p.kind)
        p.amount = cut(p.amount, amount_dec(p.kind))
        for f in p.feeds:
            f.name = f.name[:FEED_NAME_LEN]
            f.price = cut(f.price, PRICE_DEC)
            f.fix, f.lower, f.upper = (cut(v, fd) for v in (f.fix, f.lower, f.upper))
        for n in p.nutrients:
            n.fix, n.lower, n.upper = (cut(v, NUTRIENT_LIMIT_DEC) for v in (n.fix, n.lower, n.upper))
        for r in p.ratios:
            r.fix, r.lower, r.upper = (cut(v, RATIO_LIMIT_DEC) for v in (r.fix, r.lower, r.upper))
        p.matrix = [[cut(v, MATRIX_DEC) for v in row] for row in p.matrix]
        return p


# ---------------------------------------------------------------------------
# Text form and problem files

def write_text(problem: Problem, path) -> None:
    """Writes the problem in zeva-mkdata's text form (UTF-8, comma separated)."""
    p = problem.quantized()
    fd = feed_limit_dec(p.kind)
    for name in [f.name for f in p.feeds] + [n.name for n in p.nutrients] + [p.name]:
        if "," in name or "\n" in name:
            raise ValueError(f"name {name!r} cannot be written in the text form")
    out = io.StringIO()
    out.write("[PROBLEM]\n")
    out.write(f"TIP={p.kind}\nMIKTAR={fmt(p.amount, amount_dec(p.kind))}\n")
    out.write(f"PARABIRIMI={p.currency}\nAGIRLIKBIRIMI={p.weight}\n\n")
    out.write("[YEMLER]\nYMNAME,YMPRICE,YMFIX,YMLLIMIT,YMULIMIT\n")
    for f in p.feeds:
        out.write(",".join([f.name, fmt(f.price, PRICE_DEC), fmt(f.fix, fd), fmt(f.lower, fd),
                            fmt(f.upper, fd)]) + "\n")
    out.write("\n[BESINLER]\nBMNAME,BMUNIT,BMFIX,BMLLIMIT,BMULIMIT\n")
    for n in p.nutrients:
        out.write(",".join([n.name, n.unit] + [fmt(v, NUTRIENT_LIMIT_DEC) for v in (n.fix, n.lower, n.upper)])
                  + "\n")
    out.write("\n[ORANLAR]\nBMONAME1,BMONAME2,BMOFIX,BMOLLIMIT,BMOULIMIT\n")
    for r in p.ratios:
        out.write(",".join([r.num, r.den] + [fmt(v, RATIO_LIMIT_DEC) for v in (r.fix, r.lower, r.upper)]) + "\n")
    out.write("\n[MATRIS]\n")
    out.write(",".join(["BMNAME"] + [f.name for f in p.feeds]) + "\n")
    for n, row in zip(p.nutrients, p.matrix):
        out.write(",".join([n.name] + [fmt(v, MATRIX_DEC) for v in row]) + "\n")
    pathlib.Path(path).write_text(out.getvalue(), encoding="utf-8")


def make_zvf(tools, problems: list[Problem], workdir) -> list[pathlib.Path]:
    """Writes the problems' text sources under workdir/src, runs zeva-mkdata
    into workdir/data and returns the problem files (workdir/data/Data/<name>.ZVF),
    in the order of `problems`."""
    workdir = pathlib.Path(workdir)
    src = workdir / "src"
    (src / "examples").mkdir(parents=True, exist_ok=True)
    for table in ("MATNRC.csv", "MATKUMAD.csv"):
        shutil.copyfile(REPO / "data" / table, src / table)
    names = set()
    for p in problems:
        if p.name.upper() in names:
            raise ValueError(f"two problems named {p.name}")
        names.add(p.name.upper())
        write_text(p, src / "examples" / f"{p.name}.txt")
    dest = workdir / "data"
    r = subprocess.run([str(tools.mkdata), str(src), str(dest)], capture_output=True, text=True,
                       timeout=wait_limit(60), env=program_env())
    if r.returncode != 0:
        raise RuntimeError(f"zeva-mkdata failed ({r.returncode}): {r.stderr.strip()}")
    paths = [dest / "Data" / f"{p.name}.ZVF" for p in problems]
    for path in paths:
        if not path.exists():
            raise RuntimeError(f"zeva-mkdata wrote no {path}")
    return paths


# ---------------------------------------------------------------------------
# Running the program and reading its CSV files

@dataclass
class Tools:
    solve: pathlib.Path
    mkdata: pathlib.Path


def wait_limit(seconds: float) -> float:
    """A wait of the program's, times the tests' time-out factor
    (ZEVA_TEST_TIMEOUT_FACTOR, 2 when unset), so that a slow machine is
    given the time it needs and no oracle fails for being slow."""
    try:
        factor = float(os.environ.get("ZEVA_TEST_TIMEOUT_FACTOR", "2"))
    except ValueError:
        factor = 2.0
    return seconds * max(factor, 1.0)


def program_env() -> dict:
    env = {k: v for k, v in os.environ.items() if k in ("PATH", "LD_LIBRARY_PATH", "TMPDIR")}
    env.update({"SOURCE_DATE_EPOCH": "1700000000", "QT_QPA_PLATFORM": "offscreen", "LANG": "C.UTF-8",
                "LC_ALL": "C.UTF-8"})
    return env


def run_solve(tools, args: list, cwd, timeout: float = 60) -> subprocess.CompletedProcess:
    """Runs zeva-solve with `args` in `cwd` (a folder of the test). The settings
    and data folders point into cwd so that no run reads or writes the user's."""
    env = program_env()
    home = pathlib.Path(cwd) / "home"
    home.mkdir(exist_ok=True)
    env.update({"HOME": str(home), "XDG_CONFIG_HOME": str(home / "config"),
                "XDG_DATA_HOME": str(home / "share"), "ZEVA_SETTINGS": str(home / "zeva.ini")})
    try:
        return subprocess.run([str(tools.solve)] + [str(a) for a in args], cwd=str(cwd), capture_output=True,
                              timeout=wait_limit(timeout), env=env)
    except subprocess.TimeoutExpired as e:
        return subprocess.CompletedProcess(e.cmd, -999, e.stdout or b"", (e.stderr or b"") + b"\n(timed out)")


def replay_command(tools, args: list) -> str:
    import shlex
    return " ".join(shlex.quote(str(a)) for a in [tools.solve] + list(args))


def read_csv(path) -> list[list[str]]:
    """The rows of one of the program's CSV files (UTF-8, optional BOM, ',' or
    ';' with decimal commas when the file starts with a BOM), header included."""
    raw = pathlib.Path(path).read_bytes()
    tr = raw.startswith(b"\xef\xbb\xbf")
    text = raw.decode("utf-8-sig")
    rows = list(csv.reader(io.StringIO(text, newline=""), delimiter=";" if tr else ","))
    if tr:
        rows = [[c.replace(",", ".") if _looks_number(c.replace(",", ".")) else c for c in row] for row in rows]
    return [row for row in rows if row]


def _looks_number(text: str) -> bool:
    try:
        float(text)
        return True
    except ValueError:
        return False


def num(cell: str) -> Optional[float]:
    """A number cell; an empty cell is None."""
    cell = cell.strip()
    if cell == "":
        return None
    return float(cell)


# ---------------------------------------------------------------------------
# The manual's model of one problem

@dataclass
class Row:
    """One limit of the model: sum(coef[j] * x[j]) (sense) rhs.
    kind: 'nutrient', 'ratio' or 'feed'; bound: 'Sabit', 'Alt' or 'Üst';
    name: the nutrient, 'A/B' for a ratio, the feed; limit: the value the user
    typed (for a ratio the ratio itself, its rhs is 0); den: for a ratio the
    divisor's contents (d rhs-equivalent / d limit = den . x)."""
    name: str
    kind: str
    bound: str
    coef: list[float]
    rhs: float
    limit: float
    den: Optional[list[float]] = None
    source: int = -1          # position of the nutrient, ratio or feed in its table


    @property
    def sense(self) -> str:
        return {"Sabit": "=", "Alt": ">=", "Üst": "<="}[self.bound]


@dataclass
class LinearModel:
    problem: Problem
    feeds: list[str]          # names of the priced feeds, the variables
    feed_cols: list[int]      # their positions in the feed table
    cost: list[float]         # cost per unit of each variable (ration: per kg dry matter)
    rows: list[Row]           # nutrient rows, then ratio rows, then feed rows
    dm_pct: Optional[list[float]] = None   # ration: KMO of each variable


def _bounds(fix, lower, upper) -> list[tuple[str, float]]:
    if fix is not None:
        return [("Sabit", fix)]
    out = []
    if lower is not None:
        out.append(("Alt", lower))
    if upper is not None:
        out.append(("Üst", upper))
    return out


def lp_model(problem: Problem) -> LinearModel:
    p = problem.quantized()
    cols = [j for j, f in enumerate(p.feeds) if f.price is not None]
    names = [p.feeds[j].name for j in cols]
    dm = None
    if p.kind == "G":
        k = [n.name for n in p.nutrients].index("KMO")
        dm = [p.content(k, j) for j in cols]
        cost = [p.feeds[j].price / (d / 100.0) for j, d in zip(cols, dm)]
    else:
        cost = [p.feeds[j].price for j in cols]
    rows: list[Row] = []
    nut_names = [n.name for n in p.nutrients]
    for i, n in enumerate(p.nutrients):
        for bound, v in _bounds(n.fix, n.lower, n.upper):
            rows.append(Row(n.name, "nutrient", bound, [p.content(i, j) for j in cols], v, v, None, i))
    for q, r in enumerate(p.ratios):
        if r.num not in nut_names or r.den not in nut_names:
            continue
        a = [p.content(nut_names.index(r.num), j) for j in cols]
        b = [p.content(nut_names.index(r.den), j) for j in cols]
        for bound, v in _bounds(r.fix, r.lower, r.upper):
            rows.append(Row(f"{r.num}/{r.den}", "ratio", bound, [ai - v * bi for ai, bi in zip(a, b)], 0.0, v, b, q))
    for k, j in enumerate(cols):
        f = p.feeds[j]
        for bound, v in _bounds(f.fix, f.lower, f.upper):
            coef = [0.0] * len(cols)
            coef[k] = 1.0
            rows.append(Row(f.name, "feed", bound, coef, v, v, None, j))
    return LinearModel(p, names, cols, cost, rows, dm)


@dataclass
class LpResult:
    status: int               # scipy's: 0 optimum, 2 infeasible, 3 unbounded, other: failed
    x: Optional[list[float]] = None
    cost: Optional[float] = None
    # d cost / d limit of each row of the model (signed; 0 where not binding)
    duals: Optional[list[float]] = None
    # reduced cost of each variable (d cost / d x at its bound 0)
    reduced: Optional[list[float]] = None

    @property
    def optimal(self) -> bool:
        return self.status == 0


def solve_model(model: LinearModel, cost=None, rows=None, tight: bool = False) -> LpResult:
    """Solves the model (optionally with another cost vector or rows) with
    HiGHS. duals[i] is d(cost)/d(rhs of row i) as HiGHS reports it. `tight`
    asks HiGHS for feasibility and optimality within 1e-10 instead of 1e-7
    (for a search of where the optimum changes)."""
    import numpy as np
    from scipy.optimize import linprog
    c = np.array(model.cost if cost is None else cost, dtype=float)
    rows = model.rows if rows is None else rows
    n = len(c)
    ub_a, ub_b, ub_idx, ub_sign, eq_a, eq_b, eq_idx = [], [], [], [], [], [], []
    for i, r in enumerate(rows):
        if r.bound == "Sabit":
            eq_a.append(r.coef)
            eq_b.append(r.rhs)
            eq_idx.append(i)
        elif r.bound == "Üst":
            ub_a.append(r.coef)
            ub_b.append(r.rhs)
            ub_idx.append(i)
            ub_sign.append(1.0)
        else:
            ub_a.append([-v for v in r.coef])
            ub_b.append(-r.rhs)
            ub_idx.append(i)
            ub_sign.append(-1.0)
    kw = {}
    if ub_a:
        kw.update(A_ub=np.array(ub_a, dtype=float).reshape(len(ub_a), n), b_ub=np.array(ub_b))
    if eq_a:
        kw.update(A_eq=np.array(eq_a, dtype=float).reshape(len(eq_a), n), b_eq=np.array(eq_b))
    if tight:
        kw["options"] = {"primal_feasibility_tolerance": 1e-10, "dual_feasibility_tolerance": 1e-10}
    res = linprog(c, bounds=[(0, None)] * n, method="highs", **kw)
    if res.status != 0:
        return LpResult(res.status)
    duals = [0.0] * len(rows)
    if ub_a:
        for k, i in enumerate(ub_idx):
            duals[i] = float(res.ineqlin.marginals[k]) * ub_sign[k]
    if eq_a:
        for k, i in enumerate(eq_idx):
            duals[i] = float(res.eqlin.marginals[k])
    return LpResult(0, [float(v) for v in res.x], float(res.fun), duals,
                    [float(v) for v in res.lower.marginals])


# ---------------------------------------------------------------------------
# The generator

FEED_WORDS = ["MISIR", "BUĞDAY", "ARPA", "YULAF", "ÇAVDAR", "SOYA KÜSPESİ", "AYÇİÇEK KÜSP", "PAMUK ÇİĞİDİ",
              "KİREÇ TAŞI", "DİKALS.FOSFAT", "TUZ", "BALIK UNU", "ET-KEMİK UNU", "ŞEKER PANCARI", "YONCA KURU OTU",
              "ÜRE", "KEPEK", "BUĞDAY KEPEĞİ", "MISIR GLUTENİ", "KANOLA KÜSPESİ", "ŞALGAM", "ÖĞÜTÜLMÜŞ ARPA",
              "SOYA YAĞI", "L-LİZİN HCL", "DL-METİYONİN", "İNCE KEPEK", "ÇİĞİT KABUĞU", "Ğ-DENEME ÜÇ"]
NUTRIENT_WORDS = ["HP", "ME_KA", "KALSİYUM", "FOSFOR", "LİZİN", "METİYONİN", "SODYUM", "ÇİNKO", "DEMİR",
                  "BAKIR", "MAGNEZYUM", "ŞEKER", "NİŞASTA", "HAM YAĞ", "ÖZ LİF", "KÜL", "NDF", "ADF", "TRİPTOFAN",
                  "ARGİNİN", "İYOT", "ĞÜŞİÖÇ"]


# Longer nutrient names, up to the 15 characters a nutrient name keeps
# (besin-maddesi-verileri): a ratio of two of them is longer than the report's
# 20-character name column.
LONG_NUTRIENT_WORDS = ["HAM PROTEİN", "METİYONİN+SİST", "ÇÖZÜNÜR KARBON", "NÖTR DETERJAN", "ŞEKER+NİŞASTA",
                       "İYOT (ORGANİK)", "ĞÜÇLÜ ÖZ LİF"]


def turkish_upper(s: str) -> str:
    return s.replace("i", "İ").replace("ı", "I").upper()


def _unique_names(rng: random.Random, words: list[str], count: int, width: int) -> list[str]:
    out, seen = [], set()
    while len(out) < count:
        w = rng.choice(words)
        if rng.random() < 0.5 or w[:width] in seen:
            w = f"{w} {rng.randint(1, 99)}" if len(w) + 3 <= width else f"{w[:width - 3]} {rng.randint(1, 99)}"
        w = w[:width].strip()
        key = turkish_upper(w)
        if key in seen or not w or "," in w:
            continue
        seen.add(key)
        out.append(w)
    return out


def _dec(rng: random.Random, lo: float, hi: float, decimals: int) -> float:
    return round(rng.uniform(lo, hi), decimals)


def random_problem(rng: random.Random, *, name: str = "P1", kind: Optional[str] = None,
                   n_feeds: Optional[int] = None, n_nutrients: Optional[int] = None,
                   density: Optional[float] = None, n_ratios: Optional[int] = None,
                   p_fixed: float = 0.08, p_feed_limit: float = 0.3, short_rows: bool = True,
                   degenerate: bool = False, infeasible: bool = False, edge_values: bool = True,
                   unpriced: bool = True, void_bounds: bool = True, slack: float = 1.0,
                   long_names: bool = False) -> Problem:
    """Draws a problem. Knobs:
    kind: 'K' compound feed, 'G' daily ration (None: either);
    n_feeds, n_nutrients: sizes (None: 3-14 feeds, 2-9 nutrients besides the weight row);
    density: share of non-empty matrix cells (None: 0.4-1.0);
    n_ratios: ratio rows (None: 0-2);
    p_fixed: chance that a feed or nutrient has a fixed value; p_feed_limit: that a feed has lower/upper limits;
    short_rows: some nutrients present in one or two feeds only;
    degenerate: limits set at the values of a reference mix, ties of prices, equal lower and upper limits;
    infeasible: a limit no mix can meet (or contradicting feed limits);
    edge_values: contents of 0.0001 and 90000, prices of 0, limits of 0;
    unpriced: a feed may have no price (takes no part);
    void_bounds: a fixed row may also carry lower/upper limits, which the fixed value voids;
    slack: how far (relative) lower/upper limits lie from a reference mix's values (smaller: tighter);
    long_names: nutrient names of up to 15 characters.
    A problem drawn without `infeasible` is feasible by construction (a reference
    mix meets every limit) unless the rounding of a limit to its decimals breaks it;
    the oracle compares the program's status with the LP's anyway."""
    kind = kind or rng.choice("KG")
    nf = n_feeds if n_feeds is not None else rng.randint(3, 14)
    nn = n_nutrients if n_nutrients is not None else rng.randint(2, 9)
    dens = density if density is not None else rng.uniform(0.4, 1.0)
    nr = n_ratios if n_ratios is not None else rng.choice([0, 0, 1, 1, 2])
    fd = feed_limit_dec(kind)

    feed_names = _unique_names(rng, FEED_WORDS, nf, FEED_NAME_LEN)
    if long_names:
        nut_names = _unique_names(rng, LONG_NUTRIENT_WORDS + NUTRIENT_WORDS, nn, 15)
    else:
        nut_names = _unique_names(rng, [w for w in NUTRIENT_WORDS if len(w) <= NUTRIENT_NAME_LEN - 3] +
                                  [w for w in NUTRIENT_WORDS if len(w) <= NUTRIENT_NAME_LEN], nn,
                                  NUTRIENT_NAME_LEN)
    nut_names = [n for n in nut_names if turkish_upper(n) not in ("AGIRLIK", "KMT", "KMO")]

    # Prices: ties when degenerate; some zero; some missing.
    price_pool = [_dec(rng, 0.5, 80, 3) for _ in range(3)]
    feeds = []
    for nm in feed_names:
        if degenerate and rng.random() < 0.4:
            pr = rng.choice(price_pool)
        else:
            pr = _dec(rng, 0.2, 150, rng.choice([0, 1, 2, 3]))
        if edge_values and rng.random() < 0.05:
            pr = 0.0
        if unpriced and rng.random() < 0.06:
            pr = None
        feeds.append(Feed(nm, pr))
    if all(f.price is None for f in feeds):
        feeds[0].price = 1.0
    priced = [j for j, f in enumerate(feeds) if f.price is not None]

    # Contents, row by row, each with its own scale (%, g/kg, kcal/kg, mg/kg).
    matrix = []
    units = []
    for i in range(len(nut_names)):
        scale = rng.choice([(0.01, 2, "%"), (0.1, 60, "%"), (1, 500, "g/Kg"), (1000, 4000, "KCal/Kg"),
                            (0.001, 0.5, "Kg/Kg")])
        units.append(scale[2])
        d = dens
        if short_rows and rng.random() < 0.2:
            d = 0.0  # one or two feeds only, below
        row = []
        for j in range(nf):
            if rng.random() < d:
                v = round(rng.uniform(scale[0], scale[1]), 4)
                if edge_values and rng.random() < 0.03:
                    v = rng.choice([0.0001, 0.0, 90000.0 if kind == "K" else 9000.0])
                row.append(v)
            else:
                row.append(None)
        if all(v is None or v == 0 for v in row):
            for j in rng.sample(range(nf), min(nf, rng.randint(1, 2))):
                row[j] = round(rng.uniform(max(scale[0], 0.0001), scale[1]), 4)
        matrix.append(row)

    # A reference mix meets every limit drawn below.
    if kind == "K":
        total = 1.0
    else:
        total = float(rng.choice([8, 12.5, 20, 22.75]))
    w = [rng.random() ** 2 if j in priced else 0.0 for j in range(nf)]
    s = sum(w) or 1.0
    x0 = [total * v / s for v in w]

    def mix(row):
        return sum((v or 0.0) * xj for v, xj in zip(row, x0))

    nutrients = []
    for i, nm in enumerate(nut_names):
        val = mix(matrix[i])
        n = Nutrient(nm, units[i])
        u = rng.random()
        lo = val * (1 - rng.uniform(0.0, 0.5) * slack)
        hi = val * (1 + rng.uniform(0.0, 0.5) * slack)
        if degenerate and rng.random() < 0.4:
            lo = hi = val
        if u < p_fixed:
            n.fix = round(val, 4)
            if void_bounds and rng.random() < 0.3:
                n.lower = round(val * 2 + 1, 4)
                n.upper = round(val * 0.5, 4)
        elif u < 0.45:
            n.lower = math_floor(lo, 4)
        elif u < 0.65:
            n.upper = math_ceil(hi, 4)
        elif u < 0.9:
            n.lower, n.upper = math_floor(lo, 4), math_ceil(hi, 4)
            if degenerate and rng.random() < 0.3:
                n.lower = n.upper  # equal lower and upper limits
        # else: no limit at all, the row only reports
        if edge_values and n.lower is not None and rng.random() < 0.05:
            n.lower = 0.0
        for attr in ("fix", "lower", "upper"):   # what an 11-character cell with 4 decimals holds
            if getattr(n, attr) is not None and getattr(n, attr) > 999999.0:
                setattr(n, attr, 999999.0)
        nutrients.append(n)

    # The weight row: AGIRLIK (compound feed) or KMT and KMO (ration).
    if kind == "K":
        weight_row = Nutrient("AGIRLIK", "Kg/Kg", fix=1.0)
        nutrients.insert(0, weight_row)
        matrix.insert(0, [1.0] * nf)
    else:
        nutrients.insert(0, Nutrient("KMT", "Kg/Kg", fix=total))
        matrix.insert(0, [1.0] * nf)
        nutrients.insert(1, Nutrient("KMO", "%"))
        matrix.insert(1, [float(rng.choice([rng.randint(20, 40), rng.randint(86, 92), 99, 100]))
                          for _ in range(nf)])

    # Feed limits around the reference mix.
    for j, f in enumerate(feeds):
        u = rng.random()
        xj = x0[j]
        if u < p_fixed and j in priced:
            f.fix = round(xj, fd)
            if void_bounds and rng.random() < 0.3:
                f.lower, f.upper = round(xj + 0.1, fd), round(xj / 3, fd)
        elif u < p_fixed + p_feed_limit:
            v = rng.random()
            if v < 0.4:
                f.upper = math_ceil(xj * (1 + rng.uniform(0, 0.6) * slack), fd)
            elif v < 0.7:
                f.lower = math_floor(xj * (1 - rng.uniform(0, 0.6) * slack), fd)
            else:
                f.lower = math_floor(xj * (1 - rng.uniform(0, 0.5) * slack), fd)
                f.upper = math_ceil(xj * (1 + rng.uniform(0, 0.5) * slack), fd)
                if degenerate and rng.random() < 0.3:
                    f.upper = f.lower = round(xj, fd)
            if edge_values and rng.random() < 0.1:
                f.upper = 0.0 if f.lower is None else f.upper

    ratios = []
    cand = [k for k in range(len(nut_names))]
    for _ in range(nr if len(cand) >= 2 else 0):
        a, b = rng.sample(cand, 2)
        va, vb = mix(matrix[a + (1 if kind == "K" else 2)]), mix(matrix[b + (1 if kind == "K" else 2)])
        r = Ratio(nut_names[a], nut_names[b])
        if vb > 1e-9:
            q = va / vb
            if q >= 1e5:
                continue
            v = rng.random()
            if v < 0.15:
                r.fix = round(q, 4)
            elif v < 0.5:
                r.lower = math_floor(q * (1 - rng.uniform(0, 0.4) * slack), 4)
            elif v < 0.7:
                r.upper = math_ceil(q * (1 + rng.uniform(0, 0.4) * slack), 4)
            else:
                r.lower = math_floor(q * (1 - rng.uniform(0, 0.3) * slack), 4)
                r.upper = math_ceil(q * (1 + rng.uniform(0, 0.3) * slack), 4)
        else:
            r.upper = 1.0
        ratios.append(r)

    p = Problem(name, kind, rng.choice([1000.0, 2500.0, 1.0, 333.33]) if kind == "K" else
                rng.choice([1.0, 25.0, 120.5]), feeds, nutrients, ratios, matrix)

    if infeasible:
        _make_infeasible(rng, p)
    return p.quantized()


def math_floor(v: float, d: int) -> float:
    import math
    f = 10 ** d
    return max(0.0, math.floor(v * f + 1e-9) / f)


def math_ceil(v: float, d: int) -> float:
    import math
    f = 10 ** d
    return math.ceil(v * f - 1e-9) / f


def _make_infeasible(rng: random.Random, p: Problem) -> None:
    """Adds a limit no mix meets: a nutrient's lower limit above what its richest
    feed carries (per unit of the weight row), or a feed's lower limit above the
    whole mix."""
    first = 1 if p.kind == "K" else 2
    total = p.nutrients[0].fix
    priced = [j for j, f in enumerate(p.feeds) if f.price is not None]
    choice = rng.random()
    if choice < 0.7 and len(p.nutrients) > first:
        i = rng.randrange(first, len(p.nutrients))
        n = p.nutrients[i]
        best = max(p.content(i, j) for j in priced) * total
        n.fix = None
        n.lower = round(best * rng.uniform(1.05, 1.5) + 0.01, 4)
        n.upper = None
    else:
        j = rng.choice(priced)
        f = p.feeds[j]
        f.fix = None
        f.lower = round(total * rng.uniform(1.1, 1.5), feed_limit_dec(p.kind))
        f.upper = None


def dataclass_json(problem: Problem) -> dict:
    return dataclasses.asdict(problem)
