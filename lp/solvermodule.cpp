#include "lp/solvermodule.h"

#include <QDir>
#include <QFile>

#include <mutex>
#include <string>

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

namespace zeva::lp {

namespace {

struct Loader {
    std::mutex mutex;
    QString path;          // the tests' module (useSolverModuleAt), else empty
    bool tried = false;    // a load was tried since the path was last set
    bool loaded = false;   // a module was loaded in this process
    const module::Table* table = nullptr;
    QString why;           // why the tried load failed
};

Loader& loader()
{
    static Loader l;
    return l;
}

QString failure(const QString& words)
{
    return QStringLiteral("Doğrusal programlama çözücüleri yüklenemedi: %1").arg(words);
}

// The program's own module: ZEVA_LPSOLVERS_FROM_BIN from the folder of the
// running executable (the build tree and an installed prefix have the same
// layout), never from the environment or the current folder.
bool ownModulePath(std::string* path, QString* why)
{
    char exe[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) {
        *why = failure(QStringLiteral("programın kendi yolu okunamadı"));
        return false;
    }
    const std::string self(exe, static_cast<size_t>(n));
    const QString folder = QFile::decodeName(self.substr(0, self.rfind('/')).c_str());
    *path = QFile::encodeName(QDir::cleanPath(folder + QStringLiteral("/" ZEVA_LPSOLVERS_FROM_BIN "/") +
                                              QLatin1String(module::kFileName)))
                .toStdString();
    return true;
}

const module::Table* load(const std::string& path, QString* why)
{
    // An absolute path: dlopen takes it as it is and searches nothing.
    if (path.empty() || path.front() != '/') {
        *why = failure(QStringLiteral("%1: tam bir yol değil").arg(QFile::decodeName(path.c_str())));
        return nullptr;
    }
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        *why = failure(QString::fromLocal8Bit(::dlerror()));
        return nullptr;
    }
    const auto tableOf = reinterpret_cast<module::TableFunction>(::dlsym(handle, module::kTableSymbol));
    if (!tableOf) {
        *why = failure(QString::fromLocal8Bit(::dlerror()));
        return nullptr;
    }
    const module::Table* t = tableOf();
    const QString file = QFile::decodeName(path.c_str());
    // A module that does not match stays mapped, unused: it has run nothing
    // but its table's function.
    if (!t || t->version != module::kTableVersion) {
        *why = failure(QStringLiteral("%1: modülün sürümü %2, program %3 sürümünü bekliyor")
                           .arg(file)
                           .arg(t ? t->version : 0)
                           .arg(module::kTableVersion));
        return nullptr;
    }
    if (t->modelSize != sizeof(Model) || t->optionsSize != sizeof(Options) || t->resultSize != sizeof(Result)) {
        *why = failure(QStringLiteral("%1: modül programın başka bir derlemesinden").arg(file));
        return nullptr;
    }
    return t;
}

}  // namespace

namespace module {

const Table* table(QString* why)
{
    Loader& l = loader();
    const std::lock_guard<std::mutex> hold(l.mutex);
    if (!l.tried) {
        l.tried = true;
        l.table = nullptr;
        l.why.clear();
        std::string path;
        if (!l.path.isEmpty())
            path = QFile::encodeName(l.path).toStdString();
        if (!path.empty() || ownModulePath(&path, &l.why))
            l.table = load(path, &l.why);
        l.loaded = l.loaded || l.table;
    }
    if (!l.table)
        *why = l.why;
    return l.table;
}

}  // namespace module

namespace detail {

void useSolverModuleAt(const QString& path)
{
    Loader& l = loader();
    const std::lock_guard<std::mutex> hold(l.mutex);
    l.path = path;
    l.tried = false;
}

bool solverModuleLoaded()
{
    Loader& l = loader();
    const std::lock_guard<std::mutex> hold(l.mutex);
    return l.loaded;
}

}  // namespace detail

}  // namespace zeva::lp
