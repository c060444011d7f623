"""The optimum of a problem's model and what the manual derives from it,
computed independently of the program with HiGHS (scipy) and numpy.

Definitions (help/manual/cozum-raporu.html, aralik-raporu.html):
  - shadow price of a limit: d(cost) / d(limit), signed (positive on a binding
    lower or fixed limit whose rise costs; negative on a binding upper limit);
    for a ratio row the change of cost per unit of (divided - ratio x divisor);
  - entry price (Azami Fiyat) of a feed left out: its price plus the change of
    price it needs to come in (its reduced cost, as-fed price of a ration);
  - price range of a feed in the formula: the prices, the others held, over
    which the formula (its feeds, amounts and binding limits: the optimal
    basis) stays the same; the lower end does not go below 0;
  - limit range: the values of the limit over which the shadow price holds,
    i.e. the optimal basis stays the same; for a ratio, values of the ratio.
All of them belong to a basis; they are unique only when the optimum is
non-degenerate (one optimal basis). `analyse` says which values are unique:
the amounts and duals over the whole optimal face (by solving for their least
and greatest values on it), the ranges only when the optimal basis is unique
with a margin (every basic value and every reduced cost clearly away from 0).
"""

from __future__ import annotations

from dataclasses import dataclass, field
from typing import Optional

import numpy as np
from scipy.optimize import linprog

from zevaproblem import LinearModel, Row, solve_model

# Values nearer to 0 than ZERO x scale are 0; farther than CLEAR x scale are
# not. In between the optimum is counted as degenerate (nothing basis-bound is
# compared).
ZERO = 1e-9
CLEAR = 1e-6

# The optimal-face LPs run without HiGHS's presolve: scipy 1.10's presolve
# aborts the whole process (std::length_error) on some of them.
NO_PRESOLVE = {"presolve": False}


@dataclass
class Analysis:
    status: int
    cost: Optional[float] = None
    x: list = field(default_factory=list)
    row_value: list = field(default_factory=list)      # sum(coef x) (ratio rows: the ratio itself, None if divisor 0)
    duals: list = field(default_factory=list)          # d cost / d limit (ratio: per unit of the difference)
    reduced: list = field(default_factory=list)        # reduced cost of each variable (cost units of the model)
    x_unique: list = field(default_factory=list)
    dual_unique: list = field(default_factory=list)
    reduced_unique: list = field(default_factory=list)
    basis_unique: bool = False
    price_range: list = field(default_factory=list)    # (lo, hi) in model cost units for basic feeds, None else
    limit_range: list = field(default_factory=list)    # (lo, hi) of each row's limit; None ends: unbounded
    note: str = ""


def _std_form(model: LinearModel, rows: list[Row]):
    n = len(model.feeds)
    m = len(rows)
    ineq = [i for i, r in enumerate(rows) if r.bound != "Sabit"]
    A = np.zeros((m, n + len(ineq)))
    b = np.zeros(m)
    for i, r in enumerate(rows):
        A[i, :n] = r.coef
        b[i] = r.rhs
    for k, i in enumerate(ineq):
        A[i, n + k] = 1.0 if rows[i].bound == "Üst" else -1.0
    return A, b, ineq


def analyse(model: LinearModel, *, face_checks: bool = True) -> Analysis:
    rows = model.rows
    res = solve_model(model)
    if not res.optimal:
        return Analysis(res.status)
    n, m = len(model.feeds), len(rows)
    c = np.array(model.cost, dtype=float)
    x = np.array(res.x)
    a = Analysis(0, res.cost, list(x))
    for r in rows:
        if r.kind == "ratio":
            num = float(np.dot(np.array(r.coef) + r.limit * np.array(r.den), x))
            den = float(np.dot(r.den, x))
            a.row_value.append(num / den if abs(den) > 1e-300 else None)
        else:
            a.row_value.append(float(np.dot(r.coef, x)))
    a.duals = list(res.duals)
    a.reduced = list(res.reduced)

    A, b, ineq = _std_form(model, rows)
    cfull = np.concatenate([c, np.zeros(len(ineq))])
    xs = np.concatenate([x, [abs(float(np.dot(rows[i].coef, x)) - rows[i].rhs) for i in ineq]])
    xscale = 1.0 + float(np.max(np.abs(x))) if n else 1.0
    cscale = 1.0 + float(np.max(np.abs(c))) if n else 1.0
    row_scale = [1.0 + abs(rows[i].rhs) + float(np.dot(np.abs(rows[i].coef), np.abs(x))) for i in range(m)]
    col_scale = [xscale] * n + [row_scale[i] for i in ineq]
    # reduced costs of all columns from HiGHS's duals
    y = np.array(a.duals)
    dfull = cfull - A.T @ y
    yscale = cscale * (1.0 + float(np.max(np.abs(A[:, :n]))) if n else 1.0)

    basic, ambiguous = [], False
    for k in range(len(xs)):
        v = xs[k] / col_scale[k]
        if v > CLEAR:
            basic.append(k)
        elif v > ZERO:
            ambiguous = True
    for k in range(len(xs)):
        if k in basic:
            continue
        dv = abs(dfull[k]) / max(cscale, 1e-300)
        if dv <= CLEAR:
            ambiguous = True
    a.basis_unique = (not ambiguous) and len(basic) == m
    if a.basis_unique:
        B = A[:, basic]
        if np.linalg.cond(B) > 1e12:
            a.basis_unique = False
            a.note = "ill-conditioned basis"
    if a.basis_unique:
        a.x_unique = [True] * n
        a.dual_unique = [True] * m
        a.reduced_unique = [True] * n
        _ranges(model, rows, A, b, cfull, basic, a, ineq, col_scale)
    else:
        a.note = a.note or "degenerate optimum"
        a.price_range = [None] * n
        a.limit_range = [None] * m
        if face_checks:
            a.x_unique = _primal_face(model, c, res.cost)
            a.dual_unique, a.reduced_unique = _dual_face(model, rows, c, res.cost, yscale)
        else:
            a.x_unique, a.dual_unique, a.reduced_unique = [False] * n, [False] * m, [False] * n
    return a


def _tol(v: float) -> float:
    return 1e-9 * (1.0 + abs(v))


def _primal_face(model, c, opt) -> list[bool]:
    rows = model.rows
    n = len(c)
    A_ub, b_ub, A_eq, b_eq = [], [], [], []
    for r in rows:
        if r.bound == "Sabit":
            A_eq.append(r.coef)
            b_eq.append(r.rhs)
        elif r.bound == "Üst":
            A_ub.append(r.coef)
            b_ub.append(r.rhs)
        else:
            A_ub.append([-v for v in r.coef])
            b_ub.append(-r.rhs)
    A_ub.append(list(c))
    b_ub.append(opt + _tol(opt))
    out = []
    kw = dict(A_ub=np.array(A_ub), b_ub=np.array(b_ub), bounds=[(0, None)] * n, method="highs",
              options=NO_PRESOLVE)
    if A_eq:
        kw.update(A_eq=np.array(A_eq), b_eq=np.array(b_eq))
    for j in range(n):
        e = np.zeros(n)
        e[j] = 1
        lo = linprog(e, **kw)
        hi = linprog(-e, **kw)
        if lo.status != 0 or hi.status != 0:
            out.append(False)
            continue
        out.append(abs(-hi.fun - lo.fun) <= 1e-7 * (1 + abs(lo.fun)))
    return out


def _dual_face(model, rows, c, opt, yscale):
    """Least and greatest of every dual and reduced cost over the optimal dual face.
    Dual: max b.y s.t. A^T y <= c, y_i >= 0 (lower limit), <= 0 (upper), free (fixed)."""
    m, n = len(rows), len(c)
    if m == 0:
        return [], [True] * n
    A = np.array([r.coef for r in rows]).reshape(m, n)
    b = np.array([r.rhs for r in rows])
    bounds = [(0, None) if r.bound == "Alt" else (None, 0) if r.bound == "Üst" else (None, None) for r in rows]
    A_ub = np.vstack([A.T, -b.reshape(1, m)])
    b_ub = np.concatenate([c, [-(opt - _tol(opt))]])
    kw = dict(A_ub=A_ub, b_ub=b_ub, bounds=bounds, method="highs", options=NO_PRESOLVE)

    def spread(obj):
        lo = linprog(obj, **kw)
        hi = linprog(-obj, **kw)
        if lo.status != 0 or hi.status != 0:
            return None
        return -hi.fun - lo.fun, lo.fun

    duals = []
    for i in range(m):
        e = np.zeros(m)
        e[i] = 1
        s = spread(e)
        duals.append(s is not None and s[0] <= 1e-7 * (1 + abs(s[1])) + 1e-9 * yscale)
    reduced = []
    for j in range(n):
        s = spread(A[:, j])
        reduced.append(s is not None and s[0] <= 1e-7 * (1 + abs(s[1]) + abs(c[j])))
    return duals, reduced


def _ranges(model, rows, A, b, cfull, basic, a: Analysis, ineq, col_scale):
    n, m = len(model.feeds), len(rows)
    ncol = A.shape[1]
    B = A[:, basic]
    nonbasic = [k for k in range(ncol) if k not in basic]
    y = np.linalg.solve(B.T, cfull[basic])
    d = cfull - A.T @ y
    # price ranges of the basic feeds
    a.price_range = [None] * n
    for p, k in enumerate(basic):
        if k >= n:
            continue
        ep = np.zeros(m)
        ep[p] = 1
        r = np.linalg.solve(B.T, ep)
        lo, hi = -np.inf, np.inf
        for q in nonbasic:
            alpha = float(r @ A[:, q])
            if abs(alpha) < 1e-12:
                continue
            bound = d[q] / alpha
            if alpha > 0:
                hi = min(hi, bound)
            else:
                lo = max(lo, bound)
        c0 = cfull[k]
        a.price_range[k] = (None if lo == -np.inf else c0 + lo, None if hi == np.inf else c0 + hi)
    # limit ranges
    xB = np.linalg.solve(B, b)
    a.limit_range = []
    for i, r in enumerate(rows):
        if r.kind == "ratio":
            slack_basic = r.bound != "Sabit" and (len(model.feeds) + ineq.index(i)) in basic
            if slack_basic:
                # not binding: the ratio may move up to the value reached, and without end the other way
                v = a.row_value[i]
                a.limit_range.append((None, v) if r.bound == "Alt" else (v, None))
            else:
                a.limit_range.append(_ratio_range(model, rows, i, basic, A, b, cfull, col_scale))
            continue
        ei = np.zeros(m)
        ei[i] = 1
        u = np.linalg.solve(B, ei)
        lo, hi = -np.inf, np.inf
        for p in range(m):
            if abs(u[p]) < 1e-12:
                continue
            bound = -xB[p] / u[p]
            if u[p] > 0:
                lo = max(lo, bound)
            else:
                hi = min(hi, bound)
        a.limit_range.append((None if lo == -np.inf else r.rhs + lo, None if hi == np.inf else r.rhs + hi))


def _ratio_range(model, rows, i, basic, A, b, cfull, col_scale):
    """The ratio values L around the limit over which the basis stays feasible
    and optimal. The row is (a_num - L a_den) x against 0: with t = L - L0 the
    basis matrix is B0 - t e_i w^T (w: the divisor's contents on the basic
    columns), and by the Sherman-Morrison formula every basic value times
    (1 - t h) and every reduced cost times (1 - t h), h = w^T B0^-1 e_i, is
    linear in t; the range is where all of them stay >= 0 and 1 - t h > 0."""
    n = len(model.feeds)
    r = rows[i]
    m = A.shape[0]
    den = np.array(r.den)
    B0 = A[:, basic]
    nonbasic = [k for k in range(A.shape[1]) if k not in basic]
    x0 = np.linalg.solve(B0, b)
    y0 = np.linalg.solve(B0.T, cfull[basic])
    w = np.array([den[k] if k < n else 0.0 for k in basic])
    ei = np.zeros(m)
    ei[i] = 1.0
    u = np.linalg.solve(B0, ei)
    h = float(w @ u)
    g = u * float(w @ x0)
    v = np.linalg.solve(B0.T, w)
    d0 = cfull - A.T @ y0
    lo, hi = -np.inf, np.inf

    def limit(a0, slope):
        nonlocal lo, hi
        if slope < 0:
            hi = min(hi, max(a0, 0.0) / -slope)
        elif slope > 0:
            lo = max(lo, -max(a0, 0.0) / slope)

    for k in range(m):
        limit(x0[k], g[k] - x0[k] * h)
    for q in nonbasic:
        dq = den[q] if q < n else 0.0
        limit(d0[q], y0[i] * dq - y0[i] * float(v @ A[:, q]) - h * d0[q])
    if h > 0:
        hi = min(hi, 1.0 / h)
    elif h < 0:
        lo = max(lo, 1.0 / h)
    L0 = r.limit
    return (None if lo == -np.inf else L0 + lo, None if hi == np.inf else L0 + hi)
