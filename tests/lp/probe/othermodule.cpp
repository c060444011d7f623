// A solver module of another build: its table's version is one the LP layer
// does not know, and it holds no function. The layer must refuse it at its
// load and call nothing in it.

#include "lp/solvermodule.h"

extern "C" __attribute__((visibility("default"))) const zeva::lp::module::Table* zeva_lpsolvers_table()
{
    static const zeva::lp::module::Table table = [] {
        zeva::lp::module::Table t;
        t.version = 999;
        return t;
    }();
    return &table;
}
