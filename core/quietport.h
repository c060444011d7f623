#pragma once
// A user port that shows nothing and answers every question with "no" or
// nothing: for solves that run without a window (sweep steps, benchmarks).
// Message boxes answer OK; the first text one was given is kept, so a caller
// can tell why a solve was refused.

#include "core/userport.h"

namespace zeva {

class QuietPort : public UserPort {
public:
    int messageBox(const QString&, const QString& text, int, bool) override
    {
        if (firstText.isEmpty())
            firstText = text;
        return REPLY_OK;
    }
    void statusText(const QString&) override {}
    void waitOpen() override {}
    void waitClose() override {}
    void tone(int, int) override {}
    ParamAnswer askProblemParams(const QString&, const QString&, const QString&, const QString&) override
    {
        return {};
    }
    int chooseOne(const QString&, const QStringList&) override { return 0; }
    QList<int> chooseMany(const QString&, const QStringList&, bool) override { return {}; }
    QString askOpenFileName(const QString&, const QString&, const QStringList&) override { return {}; }
    QString askSaveFileName(const QString&, const QString&, const QStringList&) override { return {}; }
    NewProblemAnswer askNewProblem() override { return {}; }
    bool askSingleValue(const QString&, const QString&, QString&) override { return false; }

    QString firstText;
};

}  // namespace zeva
