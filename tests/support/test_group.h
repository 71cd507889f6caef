// Test files of one area link into one program (one link instead of one a
// file). Each file's QTEST_MAIN registers its class under the file's name in
// place of defining main(); test_group.cpp's main() runs the one named first
// on the command line. Read through the tests' precompiled header, so every
// QTEST_*MAIN in them means this.
#pragma once

#include <QtTest/QtTest>

namespace TestGroup {
using Run = int (*)(int argc, char *argv[]);
// Registers a test class under the base name of the file it is declared in.
bool add(const char *file, Run run);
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
    return QTest::qExec(&tc, argc, argv); \
} \
static const bool testGroupEntry_##TestObject = TestGroup::add(__FILE__, testGroupRun_##TestObject);
