/*
 * Starts a PostgreSQL server of the object's own. The constructor checks for the tools and takes a
 * copy of a template cluster, which is made once per build tree under a file lock. It then picks a
 * free loopback port and starts the server, through pg_ctl or, for a disk of limited size, through
 * a shell script run in a new mount namespace. Programs are run and waited for through run();
 * those the server's user must run are wrapped by asServerUser(). Each successful start also
 * launches a detached watcher, and any failed step leaves its reason in `missing` and ends the
 * constructor there.
 */
#include "support/pgserver.h"
#include "support/waits.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <algorithm>
#include <cstdlib>
#include <mutex>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <csignal>
#include <unistd.h>

namespace zeva::test {

namespace {

constexpr uid_t kServerUser = 65534;  // nobody, when the tests run as root
const QString kSuper = QStringLiteral("zeva_test_super");

// Binding to port 0 on the loopback address makes the kernel pick an unused port, which
// getsockname reads back before the socket is closed; 0 on any failure. The port is free only at
// that moment, so another process may take it before the server does.
int freePort()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0)
        return 0;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    socklen_t len = sizeof a;
    int port = 0;
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    ::close(s);
    return port;
}

// The folder of the running test program (the build tree's bin folder).
QString programFolder()
{
    return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
}

// Returns everything the program printed, stdout and stderr merged. `status` is its exit code, or
// -1 when it could not be started or did not end normally. Each "NAME=value" in `extraEnv` is
// split at its first '=' and set over the inherited environment: "PGCLIENTENCODING=UTF8" sets
// PGCLIENTENCODING to UTF8.
QString run(const QString& program, const QStringList& args, int* status, const QStringList& extraEnv = {})
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    if (!extraEnv.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString& kv : extraEnv)
            env.insert(kv.section(QLatin1Char('='), 0, 0), kv.section(QLatin1Char('='), 1));
        p.setProcessEnvironment(env);
    }
    p.start(program, args);
    if (!p.waitForStarted(scaledMs(30000))) {
        *status = -1;
        return QStringLiteral("%1 could not be started").arg(program);
    }
    p.waitForFinished(scaledMs(300000));
    *status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromLocal8Bit(p.readAll());
}

// Only a root run hands `path` and all below it to the server's user, which the server runs as;
// for any other user this does nothing and reports success.
bool chownTree(const QString& path)
{
    if (::geteuid() != 0)
        return true;
    int status = 0;
    run(QStringLiteral("chown"), {QStringLiteral("-R"), QStringLiteral("%1:%1").arg(kServerUser), path}, &status);
    return status == 0;
}

// The program's command line as the server's user: through setpriv when
// the tests run as root.
QStringList asServerUser(const QString& program, const QStringList& args)
{
    if (::geteuid() != 0)
        return QStringList{program} + args;
    // Real and effective user and group ids all become the server's user, and supplementary groups
    // are dropped.
    return QStringList{QStringLiteral("setpriv"), QStringLiteral("--reuid=%1").arg(kServerUser),
                       QStringLiteral("--regid=%1").arg(kServerUser), QStringLiteral("--clear-groups"), program} +
           args;
}

// A cluster made once per build tree and copied for every server: initdb
// costs more than a second of CPU time, a copy a tenth of that. Made under a
// lock, so that test programs starting at once make it once.
QString templateCluster(QString* why)
{
    // The template lies beside the bin folder, so every test program of one build tree shares it.
    const QString base = programFolder() + QStringLiteral("/../test-pg-template");
    const QString ready = base + QStringLiteral("/data");
    const QString lockPath = base + QStringLiteral(".lock");
    // flock blocks until another test program holding the lock is done. The Unlock guard closes
    // the descriptor, and with it the lock, on every return. O_CLOEXEC keeps initdb and cp from
    // inheriting the lock.
    const int fd = ::open(QFile::encodeName(lockPath).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        *why = QStringLiteral("cannot open %1").arg(lockPath);
        return {};
    }
    ::flock(fd, LOCK_EX);
    struct Unlock {
        int fd;
        ~Unlock() { ::close(fd); }
    } unlock{fd};
    // PG_VERSION inside `ready` marks a finished template. The data folder only appears through
    // the rename at the end, so a half-made copy can lie only in data.new.
    if (QFileInfo(ready + QStringLiteral("/PG_VERSION")).isFile())
        return ready;
    // initdb runs as the server's user in a folder that user can reach.
    QByteArray scratch = QFile::encodeName(QDir::tempPath() + QStringLiteral("/zeva-pginit-XXXXXX"));
    if (!::mkdtemp(scratch.data())) {
        *why = QStringLiteral("cannot make a temporary folder");
        return {};
    }
    const QString dir = QFile::decodeName(scratch);
    if (!chownTree(dir)) {
        QDir(dir).removeRecursively();
        *why = QStringLiteral("cannot give %1 to the server's user").arg(dir);
        return {};
    }
    // -A trust lets every local connection in without a password; -N skips syncing the new files
    // to disk.
    const QStringList cmd = asServerUser(LocalPgServer::binDir() + QStringLiteral("/initdb"),
                                         {QStringLiteral("-D"), dir + QStringLiteral("/data"), QStringLiteral("-U"), kSuper,
                                          QStringLiteral("-A"), QStringLiteral("trust"), QStringLiteral("-E"),
                                          QStringLiteral("UTF8"), QStringLiteral("--locale=C.UTF-8"), QStringLiteral("-N")});
    int status = 0;
    const QString out = run(cmd.first(), cmd.mid(1), &status);
    if (status != 0) {
        QDir(dir).removeRecursively();
        *why = QStringLiteral("initdb failed: %1").arg(out);
        return {};
    }
    // Clearing the whole base first removes a data.new left by an interrupted run, which would
    // otherwise end up inside the cp target.
    QDir(base).removeRecursively();
    QDir().mkpath(base);
    // cp -a keeps owners and modes, so the template stays the server user's; copying to data.new
    // and renaming makes `ready` appear whole or not at all.
    run(QStringLiteral("cp"), {QStringLiteral("-a"), dir + QStringLiteral("/data"), base + QStringLiteral("/data.new")},
        &status);
    QDir(dir).removeRecursively();
    if (status != 0 || !QDir().rename(base + QStringLiteral("/data.new"), ready)) {
        *why = QStringLiteral("cannot keep the template cluster in %1").arg(base);
        return {};
    }
    return ready;
}

}  // namespace

// Version folders are sorted by number, newest first ("16" before "15"; a name that is not a
// number counts as 0). The first with an executable initdb wins. Failing that, the folder of an
// initdb on PATH is used, else the result is empty, which the constructor reports in `missing`.
QString LocalPgServer::binDir()
{
    const QDir versions(QStringLiteral("/usr/lib/postgresql"));
    QStringList found = versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    std::sort(found.begin(), found.end(), [](const QString& a, const QString& b) { return a.toInt() > b.toInt(); });
    for (const QString& v : found) {
        const QString dir = versions.filePath(v) + QStringLiteral("/bin");
        if (QFileInfo(dir + QStringLiteral("/initdb")).isExecutable())
            return dir;
    }
    const QString initdb = QStandardPaths::findExecutable(QStringLiteral("initdb"));
    return initdb.isEmpty() ? QString() : QFileInfo(initdb).absolutePath();
}

// Only whether the variable is set counts, so even an empty ZEVA_PG_REQUIRED makes the tests fail
// rather than skip.
bool LocalPgServer::required()
{
    return qEnvironmentVariableIsSet("ZEVA_PG_REQUIRED");
}

LocalPgServer::LocalPgServer() : LocalPgServer(0)
{
}

// Negative sizes count as 0, an ordinary server. The checks run in order, and the first that fails
// writes `missing` and returns with running_ still false.
LocalPgServer::LocalPgServer(int diskMegabytes) : diskMegabytes_(std::max(0, diskMegabytes))
{
    if (binDir().isEmpty()) {
        missing = QStringLiteral("PostgreSQL's initdb is not installed (Debian's postgresql)");
        return;
    }
    if (QStandardPaths::findExecutable(QStringLiteral("psql")).isEmpty()) {
        missing = QStringLiteral("psql is not installed (Debian's postgresql-client)");
        return;
    }
    // Running `true` under unshare probes whether a private mount namespace can really be made
    // here. `probe` stays -1 when not root or without unshare, so that case is reported too.
    if (diskLimited()) {
        int probe = -1;
        if (::geteuid() == 0 && !QStandardPaths::findExecutable(QStringLiteral("unshare")).isEmpty())
            run(QStringLiteral("unshare"),
                {QStringLiteral("--mount"), QStringLiteral("--propagation"), QStringLiteral("private"),
                 QStringLiteral("true")},
                &probe);
        if (probe != 0) {
            cannotArrange = true;
            missing = QStringLiteral("a disk of limited size needs root and a mount namespace of the server's own");
            return;
        }
    }
    QString why;
    cluster_ = templateCluster(&why);
    if (cluster_.isEmpty()) {
        missing = why;
        return;
    }
    // The folder holds the socket, the log and, for an ordinary server, the data; through the
    // unique_ptr it lives as long as the object.
    dir_ = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/zeva-pg-XXXXXX"));
    if (!dir_->isValid()) {
        missing = QStringLiteral("cannot make a temporary folder");
        return;
    }
    int status = 0;
    if (diskLimited()) {
        // The data go onto the small disk when the server starts, inside its
        // namespace (startOnLimitedDisk).
        data_ = dir_->path() + QStringLiteral("/disk/data");
        // Here "disk" is only an empty mount point; the tmpfs is mounted over it inside the
        // server's namespace alone.
        if (!QDir().mkpath(dir_->path() + QStringLiteral("/disk")) || !chownTree(dir_->path())) {
            missing = QStringLiteral("cannot prepare %1").arg(dir_->path());
            return;
        }
    } else {
        data_ = dir_->path() + QStringLiteral("/data");
        const QString out = run(QStringLiteral("cp"), {QStringLiteral("-a"), cluster_, data_}, &status);
        if (status != 0 || !chownTree(dir_->path())) {
            missing = QStringLiteral("cannot copy the template cluster: %1").arg(out);
            return;
        }
    }
    // Up to five tries, each on a fresh port, in case another process took the port after
    // freePort; a try whose freePort returned 0 skips the start.
    for (int attempt = 0; attempt < 5 && !running_; ++attempt) {
        port_ = freePort();
        if (port_ == 0)
            continue;
        start();
    }
    if (!running_)
        missing = QStringLiteral("the PostgreSQL server did not start: %1").arg(log());
}

// Stopping comes first, so the server no longer writes into the folder while it is removed.
LocalPgServer::~LocalPgServer()
{
    stop();
    if (dir_)
        dir_->remove();
}

QString LocalPgServer::socketDir() const
{
    return dir_ ? dir_->path() : QString();
}

QString LocalPgServer::conninfo(const QString& user, const QString& db) const
{
    return QStringLiteral("host=127.0.0.1 port=%1 dbname='%2' user='%3' sslmode=disable").arg(port_).arg(db, user);
}

// An absolute path as host makes libpq use the Unix socket in that folder; the port still picks
// the socket file's name.
QString LocalPgServer::socketConninfo(const QString& user, const QString& db) const
{
    return QStringLiteral("host='%1' port=%2 dbname='%3' user='%4'").arg(socketDir()).arg(port_).arg(db, user);
}

// The first entry is the program and the rest its arguments, so `args` must not be empty.
QString LocalPgServer::runAs(const QStringList& args, int* status) const
{
    const QStringList cmd = asServerUser(args.first(), args.mid(1));
    return run(cmd.first(), cmd.mid(1), status);
}

// A running server returns true at once, and an object without its folder returns false. pg_ctl's
// -w -t 120 waits up to 120 s for the server to accept connections, so status 0 means it is ready.
// fsync and full-page writes are off for the throwaway data.
bool LocalPgServer::start()
{
    if (running_ || !dir_)
        return running_;
    if (diskLimited())
        return startOnLimitedDisk();
    int status = 0;
    const QString options = QStringLiteral(
        "-k %1 -p %2 -c listen_addresses=127.0.0.1 -c fsync=off -c full_page_writes=off "
        "-c shared_buffers=16MB -c max_connections=60 -c log_min_messages=warning")
                                .arg(dir_->path())
                                .arg(port_);
    runAs({binDir() + QStringLiteral("/pg_ctl"), QStringLiteral("-D"), data_, QStringLiteral("-o"), options,
           QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("120"), QStringLiteral("-l"),
           dir_->path() + QStringLiteral("/server.log"), QStringLiteral("start")},
          &status);
    running_ = status == 0;
    if (running_)
        watchThisProcess();
    return running_;
}

// Arguments of the script: $1 is this process's id, $2 the temporary folder, $3 the data folder;
// the extra "sh" fills $0.
void LocalPgServer::watchThisProcess() const
{
    // A test program that is killed leaves no server behind: a watcher stops
    // the postmaster at once (SIGQUIT, as pg_ctl's immediate stop) once this
    // process is gone, and removes the server's folder. The process id is
    // read from the server's own file, beside the socket on the small disk
    // (inside its namespace the data cannot be seen from here), else in the
    // data folder; a server stopped in time has removed it.
    QProcess::startDetached(
        QStringLiteral("sh"),
        {QStringLiteral("-c"),
         QStringLiteral("exec </dev/null >/dev/null 2>&1; while kill -0 \"$1\"; do sleep 1; done; "
                        "for f in \"$2/postmaster.pid\" \"$3/postmaster.pid\"; do "
                        "[ -f \"$f\" ] || continue; p=$(head -n 1 \"$f\"); "
                        "kill -QUIT \"$p\" && while kill -0 \"$p\"; do sleep 0.2; done; break; done; "
                        "rm -rf -- \"$2\""),
         QStringLiteral("sh"), QString::number(::getpid()), dir_->path(), data_});
}

bool LocalPgServer::startOnLimitedDisk()
{
    // A tmpfs of the given size in a mount namespace that only the server's
    // processes share: the machine's mounts are never touched, and the disk
    // goes with the last of them. The tables fill it; the write-ahead log
    // lies beside it, as a company's server keeps it on a disk of its own.
    // The server writes its process id outside it, where stop() finds it.
    const QString script = QStringLiteral(
        "set -e\n"
        "mount -t tmpfs -o size=\"$1\"m,mode=0700,uid=%1,gid=%1 tmpfs \"$2/disk\"\n"
        "cp -a \"$3\" \"$2/disk/data\"\n"
        "mv \"$2/disk/data/pg_wal\" \"$2/wal\"\n"
        "ln -s \"$2/wal\" \"$2/disk/data/pg_wal\"\n"
        "chown -R %1:%1 \"$2/disk/data\" \"$2/wal\"\n"
        "exec setpriv --reuid=%1 --regid=%1 --clear-groups \"$4/pg_ctl\" -D \"$2/disk/data\" -w -t 120 "
        "-l \"$2/server.log\" -o \"-k $2 -p $5 -c listen_addresses=127.0.0.1 -c fsync=off "
        "-c shared_buffers=16MB -c max_connections=20 -c external_pid_file=$2/postmaster.pid\" start\n")
                               .arg(kServerUser);
    int status = 0;
    // The script's $1..$5 are the disk size in MB, the temporary folder, the template, the bin
    // folder and the port. With set -e, any failed step ends it non-zero. The final exec makes its
    // status pg_ctl's, 0 once the server accepts connections.
    run(QStringLiteral("unshare"),
        {QStringLiteral("--mount"), QStringLiteral("--propagation"), QStringLiteral("private"), QStringLiteral("sh"),
         QStringLiteral("-c"), script, QStringLiteral("sh"), QString::number(diskMegabytes_), dir_->path(), cluster_,
         binDir(), QString::number(port_)},
        &status);
    running_ = status == 0;
    if (running_)
        watchThisProcess();
    return running_;
}

bool LocalPgServer::stop()
{
    if (!running_)
        return true;
    if (diskLimited()) {
        // pg_ctl cannot see the data inside the server's namespace: the
        // postmaster is told to stop at once, and waited for.
        QFile f(dir_->path() + QStringLiteral("/postmaster.pid"));
        const pid_t pid = f.open(QIODevice::ReadOnly) ? pid_t(f.readLine().trimmed().toInt()) : 0;
        if (pid > 0 && ::kill(pid, SIGQUIT) == 0) {
            // At a time-out factor of 1, this is 30000 / 20 = 1500 checks 20 ms apart: about 30 s
            // for the postmaster to go.
            for (int i = 0; i < scaledMs(30000) / 20 && ::kill(pid, 0) == 0; ++i)
                ::usleep(20000);
        }
        // With no readable process id, the server is taken as stopped.
        running_ = pid > 0 && ::kill(pid, 0) == 0;
        return !running_;
    }
    int status = 0;
    runAs({binDir() + QStringLiteral("/pg_ctl"), QStringLiteral("-D"), data_, QStringLiteral("-m"),
           QStringLiteral("immediate"), QStringLiteral("-w"), QStringLiteral("stop")},
          &status);
    // A failed pg_ctl leaves running_ true, so stop() can be tried again.
    running_ = status != 0;
    return !running_;
}

bool LocalPgServer::useTls(QString* why)
{
    if (!running_) {
        *why = QStringLiteral("no server");
        return false;
    }
    int status = 0;
    // The key and certificate go into the data folder, where the server looks for them by default.
    // Made by the server's user, they are its own; the key's mode 0600 is needed because the
    // server refuses a key others can read.
    const QString key = data_ + QStringLiteral("/server.key");
    const QString crt = data_ + QStringLiteral("/server.crt");
    const QString out = runAs({QStringLiteral("openssl"), QStringLiteral("req"), QStringLiteral("-new"),
                               QStringLiteral("-x509"), QStringLiteral("-days"), QStringLiteral("2"),
                               QStringLiteral("-nodes"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                               QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"),
                               QStringLiteral("-subj"), QStringLiteral("/CN=localhost"), QStringLiteral("-keyout"), key,
                               QStringLiteral("-out"), crt},
                              &status);
    if (status != 0) {
        *why = QStringLiteral("openssl: %1").arg(out);
        return false;
    }
    ::chmod(QFile::encodeName(key).constData(), 0600);
    QString said;
    // ALTER SYSTEM stores ssl = on in the cluster's configuration, and pg_reload_conf asks the
    // server to read it again.
    if (!sql(QStringLiteral("ALTER SYSTEM SET ssl = on"), QStringLiteral("postgres"), &said) ||
        !sql(QStringLiteral("SELECT pg_reload_conf()"), QStringLiteral("postgres"), &said)) {
        *why = said;
        return false;
    }
    // The reload takes effect in the server's own time; a TLS connection
    // tells when it has.
    for (const QDeadlineTimer deadline(scaledMs(5000)); !deadline.hasExpired();) {
        if (sql(QStringLiteral("SELECT 1"), QStringLiteral("postgres"), &said)) {
            int st = 0;
            const QString shown =
                run(QStringLiteral("psql"),
                    {QStringLiteral("-X"), QStringLiteral("-At"), QStringLiteral("-c"), QStringLiteral("SHOW ssl"),
                     QStringLiteral("host=127.0.0.1 port=%1 dbname=postgres user=%2 sslmode=require").arg(port_).arg(kSuper)},
                    &st);
            if (st == 0 && shown.trimmed() == QLatin1String("on"))
                return true;
        }
        ::usleep(50000);
    }
    *why = QStringLiteral("the server did not take TLS: %1").arg(log());
    return false;
}

// Empty without the folder or before the server has written a log.
QString LocalPgServer::log() const
{
    if (!dir_)
        return {};
    QFile f(dir_->path() + QStringLiteral("/server.log"));
    return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()) : QString();
}

// -X skips the user's psqlrc. ON_ERROR_STOP makes the first failing statement end psql with a
// non-zero status, so true means every statement ran. PGCLIENTENCODING=UTF8 keeps non-ASCII text
// as UTF-8 whatever the locale. `output` receives psql's output on success too.
bool LocalPgServer::sql(const QString& statements, const QString& db, QString* output) const
{
    int status = 0;
    const QString out =
        run(QStringLiteral("psql"),
            {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
             QStringLiteral("-h"), socketDir(), QStringLiteral("-p"), QString::number(port_), QStringLiteral("-U"),
             kSuper, QStringLiteral("-d"), db, QStringLiteral("-c"), statements},
            &status, {QStringLiteral("PGCLIENTENCODING=UTF8")});
    if (output)
        *output = out;
    return status == 0;
}

// The counter is per object: the first call with "zeva" makes "zeva_1", the next "zeva_2". The
// counter also advances on failure, which returns an empty name.
QString LocalPgServer::createDatabase(const QString& prefix)
{
    const QString name = QStringLiteral("%1_%2").arg(prefix).arg(++databases_);
    if (!sql(QStringLiteral("CREATE DATABASE \"%1\"").arg(name)))
        return {};
    return name;
}

// Double quotes in the name are doubled for the quoted identifier, while the lookup in pg_roles
// takes the name inside $q$ dollar quotes. The DO block makes the role only when absent, so
// repeated calls succeed; the GRANT runs on every call.
bool LocalPgServer::createLogin(const QString& name, const QString& group) const
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    QString s = QStringLiteral("DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = %1) THEN "
                               "CREATE ROLE \"%2\" LOGIN; END IF; END $$;")
                    .arg(QStringLiteral("$q$%1$q$").arg(name), quoted);
    if (!group.isEmpty())
        s += QStringLiteral(" GRANT %1 TO \"%2\";").arg(group, quoted);
    return sql(s);
}

// The server is made on the first call and never copied. call_once registers one atexit handler,
// which deletes it at normal exit and so stops the server and removes its folder; a killed program
// is left to the watcher.
LocalPgServer& sharedPgServer()
{
    static LocalPgServer* server = new LocalPgServer;
    static std::once_flag cleanup;
    std::call_once(cleanup, [] { std::atexit([] { delete server; }); });
    return *server;
}

}  // namespace zeva::test
