"""Small helpers the single-problem oracles share: tolerant comparison, the
order of the limits in the program's lists, and the feasibility margin of a
model."""

from __future__ import annotations

import math
from typing import Optional

from zevaproblem import LinearModel, Row, solve_model


def close(a: Optional[float], b: Optional[float], rel: float, abs_: float) -> bool:
    if a is None or b is None:
        return a is None and b is None
    if math.isinf(a) or math.isinf(b):
        return a == b
    return abs(a - b) <= max(rel * max(abs(a), abs(b)), abs_)


def show(v) -> str:
    return "(empty)" if v is None else repr(v)


def limit_order(model: LinearModel) -> list[int]:
    """The model's rows in the order the program lists limits (cozum-raporu:
    nutrients and ratios each with the Üst rows of two-sided limits at the end
    of their part; feeds all Sabit, then all Alt, then all Üst)."""
    rows = model.rows
    order = []
    for kind in ("nutrient", "ratio"):
        idx = [i for i, r in enumerate(rows) if r.kind == kind]
        two_sided = {rows[i].source for i in idx if rows[i].bound == "Alt"} & \
                    {rows[i].source for i in idx if rows[i].bound == "Üst"}
        order += [i for i in idx if not (rows[i].bound == "Üst" and rows[i].source in two_sided)]
        order += [i for i in idx if rows[i].bound == "Üst" and rows[i].source in two_sided]
    idx = [i for i, r in enumerate(rows) if r.kind == "feed"]
    for bound in ("Sabit", "Alt", "Üst"):
        order += [i for i in idx if rows[i].bound == bound]
    return order


def moved_rows(model: LinearModel, eps: float, loosen: bool) -> list[Row]:
    """The rows moved by eps x their scale: loosened (the problem made a little
    easier) or tightened. A fixed row is split into two rows when loosened and
    kept when tightened."""
    out = []
    for r in model.rows:
        s = eps * (1.0 + abs(r.rhs) + sum(abs(v) for v in r.coef))
        sign = 1.0 if loosen else -1.0
        if r.bound == "Alt":
            out.append(Row(r.name, r.kind, "Alt", r.coef, r.rhs - sign * s, r.limit, r.den, r.source))
        elif r.bound == "Üst":
            out.append(Row(r.name, r.kind, "Üst", r.coef, r.rhs + sign * s, r.limit, r.den, r.source))
        elif loosen:
            out.append(Row(r.name, r.kind, "Alt", r.coef, r.rhs - s, r.limit, r.den, r.source))
            out.append(Row(r.name, r.kind, "Üst", r.coef, r.rhs + s, r.limit, r.den, r.source))
        else:
            out.append(r)
    return out


def status_is_clear(model: LinearModel, optimal: bool, eps: float = 1e-7) -> bool:
    """Whether the model is feasible (or infeasible) with a margin: an optimum
    that disappears when the limits tighten by eps, or a no-optimum that turns
    into one when they loosen by eps, lies within the solvers' tolerances."""
    if optimal:
        return solve_model(model, rows=moved_rows(model, eps, loosen=False)).optimal
    return not solve_model(model, rows=moved_rows(model, eps, loosen=True)).optimal


def row_activity(row: Row, x: list[float]) -> float:
    return sum(a * v for a, v in zip(row.coef, x))


def violations(model: LinearModel, x: list[float], rel: float = 1e-6) -> list[str]:
    """The rows the amounts x break (beyond rel x the row's scale)."""
    out = []
    for r in model.rows:
        v = row_activity(r, x)
        s = rel * (1.0 + abs(r.rhs) + sum(abs(a * xv) for a, xv in zip(r.coef, x)))
        bad = (r.bound == "Alt" and v < r.rhs - s) or (r.bound == "Üst" and v > r.rhs + s) or \
              (r.bound == "Sabit" and abs(v - r.rhs) > s)
        if bad:
            what = f"{r.name} {r.bound} {r.limit}"
            if r.kind == "ratio":
                out.append(f"{what}: (divided - limit x divisor) = {v!r}")
            else:
                out.append(f"{what}: the formula gives {v!r}")
    for j, xv in enumerate(x):
        if xv < -1e-9:
            out.append(f"{model.feeds[j]}: negative amount {xv!r}")
    return out
