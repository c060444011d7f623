#include "tools/pricesoption.h"

#include "exchange/importsource.h"
#include "tools/solveoutputs.h"

#include <cstdio>

namespace zeva {

namespace {

void say(const QString& text)
{
    const QByteArray bytes = text.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
}

const QString kNothingWritten = QStringLiteral("Hiçbir dosya yazılmadı.");

}  // namespace

PricesOption::~PricesOption()
{
    if (matched_)
        say(priceListSummary(match_));
    std::fflush(stderr);
}

bool PricesOption::read()
{
    QString error;
    if (!readListSource(path_, path_, &rows_, &error)) {
        say(error);
        say(kNothingWritten);
        return false;
    }
    return true;
}

bool PricesOption::apply()
{
    const QStringList feeds = problemFeedNames();
    const FeedNameIndex index(feeds);
    list_ = readPriceList(rows_, path_, [&](const QString& name) { return index.knows(name); });
    if (!list_.error.isEmpty()) {
        say(list_.error);
        say(kNothingWritten);
        return false;
    }
    match_ = matchPriceList(list_, feeds, path_);
    if (!match_.error.isEmpty()) {
        say(match_.error);
        say(kNothingWritten);
        return false;
    }
    matched_ = true;
    QByteArray missing;
    for (const QString& name : match_.missing)
        missing += (path_ + QStringLiteral(": \"") + name + QStringLiteral("\" yem maddesi problemde yok\n")).toUtf8();
    std::fwrite(missing.constData(), 1, static_cast<size_t>(missing.size()), stderr);
    if (match_.takes.isEmpty()) {
        say(path_ + QStringLiteral(": listeden hiçbir fiyat alınmadı. ") + kNothingWritten);
        return false;
    }
    applyPriceMatch(match_);
    return true;
}

}  // namespace zeva
