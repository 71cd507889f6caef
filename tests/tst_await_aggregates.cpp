// GCC 12 destroys a braced aggregate (a designated initializer such as
// `{.title = …}`) twice when its full expression holds a co_await: a QString
// in it is freed twice, a QPointer dereferences freed memory. The sources
// name such a value in a statement of its own; this scan keeps it that way.
// A closure written inside such an expression, after its co_await, is
// destroyed twice too. It
// sees designated initializers and closures only: a plain `{a, b}` aggregate
// is as affected but looks like any other braced value.

#include <QCoreApplication>
#include <QDirIterator>
#include <QFileInfo>
#include <QTest>

namespace {

// The text with comments and literals blanked, positions kept.
QString codeOnly(const QString &src)
{
    QString out = src;
    const qsizetype n = src.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = src.at(i);
        const QChar next = i + 1 < n ? src.at(i + 1) : QChar();
        qsizetype end = i;
        if (c == u'/' && next == u'/') {
            end = src.indexOf(u'\n', i);
            end = end < 0 ? n : end;
        } else if (c == u'/' && next == u'*') {
            end = src.indexOf(QStringLiteral("*/"), i + 2);
            end = end < 0 ? n : end + 2;
        } else if (c == u'R' && next == u'"') {
            const qsizetype open = src.indexOf(u'(', i);
            const QString close = u')' + src.mid(i + 2, open - i - 2) + u'"';
            end = src.indexOf(close, open);
            end = end < 0 ? n : end + close.size();
        } else if (c == u'"' || c == u'\'') {
            end = i + 1;
            while (end < n && src.at(end) != c && src.at(end) != u'\n')
                end += src.at(end) == u'\\' ? 2 : 1;
            end = qMin(n, end + 1);
        } else {
            ++i;
            continue;
        }
        for (qsizetype k = i; k < end; ++k)
            if (out.at(k) != u'\n')
                out[k] = u' ';
        i = end;
    }
    return out;
}

// The lines of code whose full expression holds both a co_await and a
// designated initializer. Statements end at ";" and at braces outside
// brackets; braces inside brackets are values in the expression.
QList<int> offending(const QString &source)
{
    static const QRegularExpression designated(QStringLiteral("\\{\\s*\\.[A-Za-z_]\\w*\\s*="));
    static const QRegularExpression await(QStringLiteral("\\bco_await\\b"));
    // A lambda: its captures, then its parameters, specifiers and body.
    static const QRegularExpression closure(
        QStringLiteral("\\[[^\\[\\]]*\\]\\s*(\\([^()]*\\))?\\s*(mutable\\s*)?(->\\s*[\\w:<>]+\\s*)?\\{"));
    const QString code = codeOnly(source);
    QList<int> lines;
    qsizetype from = 0;
    int depth = 0;
    for (qsizetype i = 0; i <= code.size(); ++i) {
        const QChar c = i < code.size() ? code.at(i) : QChar(u';');
        if (c == u'(' || c == u'[')
            ++depth;
        else if ((c == u')' || c == u']') && depth > 0)
            --depth;
        const bool ends = c == u';' || ((c == u'{' || c == u'}') && depth == 0);
        if (!ends)
            continue;
        const QStringView view = QStringView(code).mid(from, i - from);
        from = i + 1;
        if (!view.contains(u"co_await"))
            continue;
        const QString statement = view.toString();
        if (const auto found = await.match(statement); found.hasMatch()
                                                   && (designated.match(statement).hasMatch()
                                                       || closure.match(statement, found.capturedEnd()).hasMatch()))
            lines << int(QStringView(code).left(view.data() - code.data() + found.capturedStart()).count(u'\n')) + 1;
    }
    return lines;
}

// The source tree: the one this build was configured from (the compiler
// may have been given this file's path relative to where it ran).
QDir sourceRoot()
{
    for (QDir dir(QCoreApplication::applicationDirPath());; ) {
        QFile cache(dir.absoluteFilePath(QStringLiteral("CMakeCache.txt")));
        if (cache.open(QIODevice::ReadOnly)) {
            static const QRegularExpression home(QStringLiteral("^CMAKE_HOME_DIRECTORY:INTERNAL=(.*)$"),
                                                 QRegularExpression::MultilineOption);
            const auto found = home.match(QString::fromUtf8(cache.readAll()));
            if (found.hasMatch())
                return QDir(found.captured(1).trimmed());
        }
        if (!dir.cdUp())
            break;
    }
    return QFileInfo(QStringLiteral(__FILE__)).absoluteDir().absoluteFilePath(QStringLiteral(".."));
}

} // namespace

class TestAwaitAggregates : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The scan itself: what it flags and what it leaves.
    void scan_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("flagged");
        QTest::newRow("argument") << "co_await ask(this, {.title = name});" << true;
        QTest::newRow("in a new") << "co_await sheet(new Form({.deposit = d,\n .busy = f}));" << true;
        QTest::newRow("assigned") << "const auto a = co_await ask(w, {.no = x});" << true;
        QTest::newRow("before the await") << "f({.a = 1}, co_await g());" << true;
        QTest::newRow("in a condition") << "if (co_await ask(w, {.yes = y})) go();" << true;
        QTest::newRow("named first") << "const Ask ask{.title = name};\nco_await ask(this, ask);" << false;
        QTest::newRow("next statement") << "co_await g();\nf({.a = 1});" << false;
        QTest::newRow("block before") << "if (x) { Ask a{.b = 1}; }\nco_await g();" << false;
        QTest::newRow("class value") << "co_await post(path, QJsonObject{{\"a\", 1}});" << false;
        QTest::newRow("in a comment") << "co_await g(); // {.a = 1}\n" << false;
        QTest::newRow("in a string") << "co_await g(QStringLiteral(\"{.a = 1}\"));" << false;
        QTest::newRow("closure argument") << "co_await write(p, [id] { return post(id); }, done);" << true;
        QTest::newRow("closure with parameters") << "co_await f([](int a) mutable -> int { return a; });" << true;
        QTest::newRow("closure named first") << "const auto s = [id] { return post(id); };\nco_await write(p, s);" << false;
        QTest::newRow("subscript") << "co_await g(list[i]);" << false;
        QTest::newRow("a closure around the await")
            << "[](int) { return []() -> Task { co_return f(co_await get()); }; }" << false;
    }
    void scan()
    {
        QFETCH(QString, code);
        QFETCH(bool, flagged);
        QCOMPARE(!offending(code).isEmpty(), flagged);
    }

    void sourcesNameTheirAggregates()
    {
        const QDir root = sourceRoot();
        QStringList found;
        int files = 0;
        for (const char *folder : {"app", "demo", "tests"}) {
            QDirIterator it(root.absoluteFilePath(QLatin1String(folder)), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                            QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                QFile file(it.next());
                QVERIFY(file.open(QIODevice::ReadOnly));
                ++files;
                for (int line : offending(QString::fromUtf8(file.readAll())))
                    found << root.relativeFilePath(file.fileName()) + u':' + QString::number(line);
            }
        }
        QVERIFY2(files > 100, "the sources were not found");
        QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
    }
};

QTEST_GUILESS_MAIN(TestAwaitAggregates)
#include "tst_await_aggregates.moc"
