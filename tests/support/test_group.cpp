/*
 * Collects the test classes linked into one program and runs them by name. Static initialisers
 * call add() before main() starts; main() then runs one entry in this process, or starts the
 * program again once per entry. Each run function ends in TestGroup::exec(), which can leave out
 * functions that run elsewhere.
 */
#include "support/test_group.h"

#include <QMetaMethod>
#include <QTest>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>
#include <sys/wait.h>

namespace {
std::map<std::string, TestGroup::Run> &entries()
{
    // Built on first use, so add() finds it ready whatever order the files' statics initialise in.
    static std::map<std::string, TestGroup::Run> all;
    return all;
}
} // namespace

bool TestGroup::add(const char *file, Run run)
{
    // "tests/area/tst_club.cpp" becomes "tst_club". Base names must be unique in a program: a
    // repeated one replaces the earlier entry.
    std::string name = file;
    if (const auto slash = name.find_last_of('/'); slash != std::string::npos)
        name.erase(0, slash + 1);
    if (const auto dot = name.rfind('.'); dot != std::string::npos)
        name.erase(dot);
    entries()[name] = run;
    return true;
}

int TestGroup::exec(QObject *test, int argc, char *argv[])
{
    const QStringList elsewhere = qEnvironmentVariable("TILLORA_TEST_ELSEWHERE").split(QLatin1Char(','), Qt::SkipEmptyParts);
    // Any argument means the caller has made a choice, so nothing is left out.
    if (argc != 1 || elsewhere.isEmpty())
        return QTest::qExec(test, argc, argv);
    // The functions QTest would run, in its order, but those run elsewhere.
    static const QStringList fixtures{QStringLiteral("initTestCase"), QStringLiteral("cleanupTestCase"),
                                      QStringLiteral("init"), QStringLiteral("cleanup")};
    QStringList names;
    const QMetaObject *meta = test->metaObject();
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QMetaMethod m = meta->method(i);
        const QString name = QString::fromLatin1(m.name());
        // QTest takes private slots without parameters as tests; it calls fixtures and _data
        // functions itself.
        if (m.methodType() != QMetaMethod::Slot || m.access() != QMetaMethod::Private || m.parameterCount() != 0
            || name.endsWith(QLatin1String("_data")) || fixtures.contains(name) || elsewhere.contains(name))
            continue;
        names << name;
    }
    QStringList args{QString::fromLocal8Bit(argv[0])};
    args << names;
    return QTest::qExec(test, args);
}

// tst_area_x [QTest arguments]: runs that file's class. A program of a single
// file takes QTest's arguments directly, as before grouping. With no name,
// runs every class in turn, each in its own process (a test owns its
// application object and its statics).
int main(int argc, char *argv[])
{
    auto &all = entries();
    if (argc > 1) {
        if (const auto it = all.find(argv[1]); it != all.end()) {
            // Drops the class name: {prog, tst_club, -v2} becomes {prog, -v2}.
            argv[1] = argv[0];
            return it->second(argc - 1, argv + 1);
        }
    }
    if (all.size() == 1)
        return all.begin()->second(argc, argv);
    // An argument starting with a dash is an option and goes on to every class below.
    if (argc > 1 && argv[1][0] != '-') {
        std::fprintf(stderr, "%s: no test %s here; these are:\n", argv[0], argv[1]);
        for (const auto &[name, run] : all)
            std::fprintf(stderr, "  %s\n", name.c_str());
        return 2;
    }
    int failed = 0;
    for (const auto &[name, run] : all) {
        const pid_t child = fork();
        if (child == 0) {
            std::vector<char *> args{argv[0], const_cast<char *>(name.c_str())};
            args.insert(args.end(), argv + 1, argv + argc);
            args.push_back(nullptr);
            // Returns only on failure; then _exit skips the exit handlers copied from the parent,
            // and 127 counts as failed.
            execv("/proc/self/exe", args.data());
            _exit(127);
        }
        int status = 0;
        waitpid(child, &status, 0);
        // A child killed by a signal has no exit status and counts as failed too.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            ++failed;
    }
    // Not the count itself: exit codes keep eight bits, so 256 failures would read as 0.
    return failed ? 1 : 0;
}
