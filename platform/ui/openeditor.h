#pragma once
// The cell a grid is still editing, committed before its data are read: a
// value typed but not yet entered counts for a save, a solve and the question
// whether a changed window may be left.

class QAbstractItemView;

namespace zeva {

// Commits and closes the editor open in `view`, if any, as Enter would, and
// lets what the view does after a commit run before it returns.
void commitOpenEditor(QAbstractItemView& view);

}  // namespace zeva
