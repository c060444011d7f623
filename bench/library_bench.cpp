// The company library under load, on a PostgreSQL server of the bench's own
// (started in a temporary folder as the tests start theirs):
//   - 20 clients publishing at once, each from the newest version it knows,
//     taking the newer number and trying again when refused (as a user who
//     compared and published again): versions a second, and a check that
//     none was lost or made twice and that every version holds the bytes its
//     publisher sent;
//   - the same 20 clients each publishing a name of its own;
//   - the history of a name with 10,000 versions: the median of 7 reads.
// Exits 1 when a version is lost, twinned or wrong, or the history takes
// 100 ms or more.
//
//   bench_library [seconds-per-run]

#include "library/library.h"
#include "library/schema.h"
#include "support/pgserver.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

using namespace zeva;

namespace {

using Clock = std::chrono::steady_clock;

QByteArray fileBytes(int client, int serial, int size)
{
    std::mt19937 rng(unsigned(client * 100003 + serial));
    QByteArray b(size, '\0');
    // A problem file is mostly text and blanks: compressible, as the server
    // will find it.
    for (int i = 0; i < size; ++i)
        b[i] = (i % 7 == 0) ? char('0' + rng() % 10) : ' ';
    b.replace(0, 16, QByteArray::number(client).rightJustified(8, '0') + QByteArray::number(serial).rightJustified(8, '0'));
    return b;
}

struct RaceResult {
    double seconds = 0;
    int versions = 0;
    int conflicts = 0;
    int failures = 0;
    bool whole = true;
};

// Each client publishes to `name(client)` for `seconds`, retrying from the
// newer number on a conflict. Every version made is then fetched and
// checked against what its publisher sent.
RaceResult race(test::LocalPgServer& server, const QString& db, int clients, double seconds, bool shared)
{
    std::vector<std::unique_ptr<PgConnection>> conns;
    for (int i = 0; i < clients; ++i) {
        QString why;
        conns.push_back(PgConnection::open(server.conninfo(QStringLiteral("ayse"), db), &why));
        if (!conns.back()) {
            std::fprintf(stderr, "connection: %s\n", qPrintable(why));
            std::exit(2);
        }
    }
    auto nameOf = [&](int client) {
        return shared ? QStringLiteral("YARIŞ") : QStringLiteral("MÜŞTERİ %1").arg(client);
    };
    std::mutex made_lock;
    std::map<std::pair<QString, int>, QByteArray> made;  // (name, number) -> bytes sent
    std::atomic<int> conflicts{0};
    std::atomic<int> failures{0};
    std::atomic<int> ready{0};
    const auto start = Clock::now();
    const auto until = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c) {
        threads.emplace_back([&, c] {
            Library lib(*conns[size_t(c)]);
            int base = 0;
            int serial = 0;
            ready.fetch_add(1);
            while (ready.load() < clients) {
            }
            while (Clock::now() < until) {
                LibraryPublish p;
                p.name = nameOf(c);
                p.content = fileBytes(c, ++serial, 16384);
                p.base = base;
                const LibraryPublished r = lib.publish(p);
                if (r.ok()) {
                    base = r.number;
                    std::lock_guard<std::mutex> g(made_lock);
                    if (!made.emplace(std::pair{p.name, r.number}, p.content).second)
                        failures.fetch_add(1);  // a number handed out twice
                } else if (r.outcome == LibraryOutcome::Conflict && r.newer) {
                    conflicts.fetch_add(1);
                    base = r.newer->number;
                } else {
                    failures.fetch_add(1);
                    std::fprintf(stderr, "publish: %s\n", qPrintable(r.message));
                    return;
                }
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    RaceResult out;
    out.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    out.versions = int(made.size());
    out.conflicts = conflicts.load();
    out.failures = failures.load();
    // None lost, none twinned, every one whole: the numbers of each name run
    // 1..n and each holds what was sent.
    Library check(*conns[0]);
    std::map<QString, int> perName;
    for (const auto& [key, bytes] : made)
        perName[key.first] = std::max(perName[key.first], key.second);
    for (const auto& [name, last] : perName) {
        const LibraryHistory h = check.history(name);
        if (h.versions.size() != last)
            out.whole = false;
        for (int n = 1; n <= last; ++n) {
            const auto it = made.find({name, n});
            if (it == made.end() || check.fetch(name, n).content != it->second)
                out.whole = false;
        }
    }
    return out;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const double seconds = argc > 1 ? std::max(0.5, std::atof(argv[1])) : 5.0;
    test::LocalPgServer server;
    if (!server.missing.isEmpty()) {
        std::fprintf(stderr, "no server: %s\n", qPrintable(server.missing));
        return 2;
    }
    const QString db = server.createDatabase(QStringLiteral("bench"));
    QString why;
    auto admin = PgConnection::open(server.conninfo(QStringLiteral("zeva_test_super"), db), &why);
    if (!admin || !initializeLibrary(*admin, true, &why) ||
        !server.createLogin(QStringLiteral("ayse"), QStringLiteral("zeva_nutritionist"))) {
        std::fprintf(stderr, "set-up: %s\n", qPrintable(why));
        return 2;
    }
    bool ok = true;
    std::printf("%-44s %9s %9s %10s %8s\n", "run", "versions", "per s", "conflicts", "whole");
    for (const bool shared : {true, false}) {
        const RaceResult r = race(server, db, 20, seconds, shared);
        std::printf("%-44s %9d %9.0f %10d %8s\n",
                    shared ? "20 clients, one name, retrying from newer" : "20 clients, a name each", r.versions,
                    r.versions / r.seconds, r.conflicts, r.whole && r.failures == 0 ? "yes" : "NO");
        ok = ok && r.whole && r.failures == 0;
    }

    // A name with 10,000 versions, made in one statement (the triggers stamp
    // and log each as they would a publish).
    Library lib(*admin);
    LibraryPublish first;
    first.name = QStringLiteral("UZUN GEÇMİŞ");
    first.content = fileBytes(0, 0, 8192);
    if (!lib.publish(first).ok())
        return 2;
    const PgResult bulk = admin->exec(QStringLiteral(
        "INSERT INTO versions (document_id, number, comment, base, content, file_name) "
        "SELECT d.id, n, 'sürüm ' || n, n - 1, $1, 'UZUN.ZVF' FROM documents d, generate_series(2, 10000) n "
        "WHERE d.name = 'UZUN GEÇMİŞ'"),
                                      {PgParam::binary(first.content)});
    if (!bulk.ok()) {
        std::fprintf(stderr, "bulk: %s\n", qPrintable(bulk.serverText()));
        return 2;
    }
    admin->exec(QStringLiteral("ANALYZE"));
    auto reader = PgConnection::open(server.conninfo(QStringLiteral("ayse"), db), &why);
    Library readLib(*reader);
    std::vector<double> ms;
    int count = 0;
    for (int i = 0; i < 7; ++i) {
        const auto t0 = Clock::now();
        const LibraryHistory h = readLib.history(first.name);
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        count = int(h.versions.size());
    }
    std::sort(ms.begin(), ms.end());
    std::printf("history of %d versions: median %.1f ms (fastest %.1f, slowest %.1f); target under 100 ms: %s\n",
                count, ms[ms.size() / 2], ms.front(), ms.back(), ms[ms.size() / 2] < 100.0 ? "met" : "NOT MET");
    ok = ok && count == 10000 && ms[ms.size() / 2] < 100.0;
    return ok ? 0 : 1;
}
