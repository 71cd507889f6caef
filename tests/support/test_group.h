// Test files of one area link into one program (one link instead of one a
// file). Each file's QTEST_MAIN registers its class under the file's name in
// place of defining main(); test_group.cpp's main() runs the one named first
// on the command line. Read through the tests' precompiled header, so every
// QTEST_*MAIN in them means this.
#pragma once

#include <QtTest/QtTest>

// How long a test waits for something asynchronous (an answer, a signal, a
// sheet going) before it gives up. Long, as the wait ends the moment the
// thing happens: only a fault pays for it. TILLORA_TEST_TIME_SCALE (a
// factor, e.g. 3) stretches every deadline further on a slow machine.
namespace TestTime {
inline double scale()
{
    static const double factor = [] {
        bool ok = false;
        const double f = qEnvironmentVariable("TILLORA_TEST_TIME_SCALE").toDouble(&ok);
        return ok && f > 0 ? f : 1.0;
    }();
    return factor;
}
inline int scaled(int ms) { return int(ms * scale()); }
inline int waitMs() { return scaled(30000); }
} // namespace TestTime

// The toolkit's QTRY_* macros without a deadline of their own wait that long
// (theirs is 5 s, short on a loaded machine).
#undef QTRY_VERIFY
#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, TestTime::waitMs())
#undef QTRY_VERIFY2
#define QTRY_VERIFY2(expr, messageExpression) QTRY_VERIFY2_WITH_TIMEOUT(expr, messageExpression, TestTime::waitMs())
#undef QTRY_COMPARE
#define QTRY_COMPARE(expr, expected) QTRY_COMPARE_WITH_TIMEOUT(expr, expected, TestTime::waitMs())

namespace TestGroup {
using Run = int (*)(int argc, char *argv[]);
// Registers a test class under the base name of the file it is declared in.
bool add(const char *file, Run run);
// Runs the test object as QTest::qExec does. Given no arguments, it leaves
// out the functions named in TILLORA_TEST_ELSEWHERE (comma-separated): long
// ones that a test entry of their own runs by name.
int exec(QObject *test, int argc, char *argv[]);
} // namespace TestGroup

#undef QTEST_MAIN_WRAPPER
#define QTEST_MAIN_WRAPPER(TestObject, ...) \
static int testGroupRun_##TestObject(int argc, char *argv[]) \
{ \
    TESTLIB_SELFCOVERAGE_START(#TestObject) \
    QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>(); \
    __VA_ARGS__ \
    TestObject tc; \
    QTEST_SET_MAIN_SOURCE_PATH \
    return TestGroup::exec(&tc, argc, argv); \
} \
static const bool testGroupEntry_##TestObject = TestGroup::add(__FILE__, testGroupRun_##TestObject);
